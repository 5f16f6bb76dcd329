# Generated interface files, the installer and the font-directory wiring.
# (Filled in with the installer.)
