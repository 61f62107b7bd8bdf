// Talking to the module, for every script of the page: text and bytes handed
// in (copied into memory it allocates, never its stack: a URL or a replay can
// be megabytes, with a NUL after them, freed when the call returns), and the
// page's words in the player's language.
'use strict';

window.quilvarendosModule = Object.freeze({
    // Calls call(pointer, length) with `bytes` in the module M's heap.
    withBytes(M, bytes, call) {
        const ptr = M._malloc(bytes.length + 1);
        M.HEAPU8.set(bytes, ptr);
        M.HEAPU8[ptr + bytes.length] = 0;
        try {
            return call(ptr, bytes.length);
        } finally {
            M._free(ptr);
        }
    },
    // The same with `text` as UTF-8.
    withText(M, text, call) {
        return window.quilvarendosModule.withBytes(M, new TextEncoder().encode(text), call);
    },
    // The panel's text `which` (QV.WORDS) with {1}, {2}, ... filled in by `pieces`.
    words(M, which, ...pieces) {
        const ptr = window.quilvarendosModule.withText(M, pieces.map(String).join('\0'), (p, n) => M._qv_words(which, p, n));
        return M.UTF8ToString(ptr);
    },
    // The world board section's text `which` (QV.BOARD), filled in the same way.
    boardWords(M, which, ...pieces) {
        const ptr = window.quilvarendosModule.withText(M, pieces.map(String).join('\0'), (p, n) => M._qv_board_words(which, p, n));
        return M.UTF8ToString(ptr);
    },
});
