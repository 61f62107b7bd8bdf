// Any text given to the key script parser is either refused with a message or gives keys in frame
// order, each frame from 1 up, and parsing the same text again gives the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/keyscript.h"
#include "fuzz_support.h"

using qv::fuzz::broken;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<qv::TimedKey> script;
    std::string error;
    if (!qv::parse_key_script(text, script, error)) {
        if (error.empty()) broken("refused without a message");
        return 0;
    }
    if (!error.empty()) broken("accepted with a message");
    uint64_t last = 1;
    for (const qv::TimedKey& k : script) {
        if (k.frame < last) broken("keys out of frame order");
        if (k.frame == 0) broken("a key for frame 0");
        if (!k.key.extended && k.key.code == 0) broken("a lone 0, which the queue would refuse");
        last = k.frame;
    }
    std::vector<qv::TimedKey> again;
    std::string error2;
    if (!qv::parse_key_script(text, again, error2) || again.size() != script.size())
        broken("a second parse disagrees");
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i].frame != script[i].frame || !(again[i].key == script[i].key))
            broken("a second parse disagrees");
    return 0;
}
