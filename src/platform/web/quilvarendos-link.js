// A replay in a link: the compact form the module makes (web_link.h),
// deflated through CompressionStream, in base64url; and back, refused in our
// words when it is not base64url, will not inflate or inflates past the
// largest replay.
'use strict';

window.createQuilvarendosLink = function (kit) {
    const { M, withBytes, words, limit, ourReason } = kit;
    const W = QV.WORDS;
    const PACKING = 'deflate'; // zlib's format: its checksum finds a damaged link

    function base64url(bytes) {
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    }

    function unbase64url(s) {
        if (!/^[A-Za-z0-9_-]*$/.test(s) || s.length % 4 === 1) throw ourReason(words(W.notBase64));
        const b = atob(s.replace(/-/g, '+').replace(/_/g, '/'));
        const out = new Uint8Array(b.length);
        for (let i = 0; i < b.length; i++) out[i] = b.charCodeAt(i);
        return out;
    }

    // A replay's text in the compact form the module makes (web_link.h),
    // deflated, in base64url.
    async function pack(bytes) {
        const compact = withBytes(bytes, (p, n) => {
            const q = M()._qv_pack(p, n);
            return M().HEAPU8.slice(q, q + M()._qv_packed_length());
        });
        const stream = new Blob([compact]).stream().pipeThrough(new CompressionStream(PACKING));
        return base64url(new Uint8Array(await new Response(stream).arrayBuffer()));
    }

    // The compact form a packed replay holds, for the module to unpack;
    // throws with the reason it cannot be read.
    async function inflate(packed) {
        if (typeof DecompressionStream !== 'function') throw ourReason(words(W.cannotUnpack));
        const most = limit('maxReplayBytes');
        const reader = new Blob([unbase64url(packed)]).stream().pipeThrough(new DecompressionStream(PACKING)).getReader();
        const parts = [];
        let size = 0;
        try {
            for (;;) {
                const { done, value } = await reader.read();
                if (done) break;
                size += value.length;
                if (size > most) throw ourReason(words(W.unpacksTooMuch, limit('maxReplayMegabytes')));
                parts.push(value);
            }
        } catch (e) {
            reader.cancel().catch(() => {});
            throw e.ours ? e : ourReason(words(W.linkDamaged));
        }
        const out = new Uint8Array(size);
        let at = 0;
        for (const p of parts) {
            out.set(p, at);
            at += p.length;
        }
        return out;
    }

    return { pack, inflate };
};
