// Placeholder until the replay engine lands.
#include "frontend/replay/replay.h"
namespace replay {
bool parse(const std::string&, script*, std::string*) { return false; }
void schedule(const script&, pc::ns_t, bool) {}
int run(const std::string&, const options&, std::string*) { return 0; }
bool write_shot(const std::string&) { return false; }
bool write_dump(const std::string&) { return false; }
}  // namespace replay
