# Writes the service worker (sw.js) into the served folder with the digest of
# the site's files as its version, so that every change of the site is a new
# worker (an update the browser takes at the next start), and each file's
# digest, by which the worker knows a copy of this build.
#   cmake -DSOURCE=sw.js -DOUT=folder -P stamp.cmake
set(files index.html page.js qzx.js qzx.wasm manifest.webmanifest icon-192.png icon-512.png)
set(all "")
set(each "")
foreach(f ${files})
  file(SHA256 "${OUT}/${f}" digest)
  string(APPEND all "${digest}")
  if(each)
    string(APPEND each ", ")
  endif()
  string(APPEND each "'${f}': '${digest}'")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${SOURCE}" text)
string(REPLACE "@QZX_WEB_VERSION@" "${version}" text "${text}")
string(REPLACE "@QZX_WEB_DIGESTS@" "{${each}}" text "${text}")
file(WRITE "${OUT}/sw.js.new" "${text}")
file(COPY_FILE "${OUT}/sw.js.new" "${OUT}/sw.js" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/sw.js.new")
