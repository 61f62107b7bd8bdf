// Any text given to the key script parser is either refused with a message or gives keys in frame
// order, each frame from 1 up, and parsing the same text again gives the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/keyscript.h"
#include "fuzz_support.h"

using qv::fuzz::broken;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qv::KeyScript script;
    std::string error;
    if (!qv::parse_key_script(text, script, error)) {
        if (error.empty()) broken("refused without a message");
        return 0;
    }
    if (!error.empty()) broken("accepted with a message");
    uint64_t last = 1;
    for (const qv::ScriptedKey& k : script.keys) {
        if (k.frame < last) broken("keys out of frame order");
        if (k.frame == 0) broken("a key for frame 0");
        if (!k.extended && k.code == 0) broken("a lone 0, which the queue would refuse");
        last = k.frame;
    }
    qv::KeyScript again;
    std::string error2;
    if (!qv::parse_key_script(text, again, error2) || again.keys.size() != script.keys.size())
        broken("a second parse disagrees");
    for (size_t i = 0; i < again.keys.size(); ++i)
        if (again.keys[i].frame != script.keys[i].frame ||
            again.keys[i].extended != script.keys[i].extended ||
            again.keys[i].code != script.keys[i].code)
            broken("a second parse disagrees");
    return 0;
}
