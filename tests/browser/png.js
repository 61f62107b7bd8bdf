// A small PNG reader for the tests: non-interlaced, 8-bit RGB/RGBA/grey and
// 1/2/4/8-bit palette images, which covers the game's indexed screenshots and
// what Chromium writes. Returns { width, height, rgba } with 4 bytes a pixel.
'use strict';

const zlib = require('zlib');

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

function decodePng(buf) {
    const SIG = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    if (buf.length < 8 || !buf.subarray(0, 8).equals(SIG)) throw new Error('not a PNG file');
    let pos = 8;
    let ihdr = null;
    let palette = null;
    let trns = null;
    const idat = [];
    while (pos + 8 <= buf.length) {
        const len = buf.readUInt32BE(pos);
        const type = buf.toString('latin1', pos + 4, pos + 8);
        const data = buf.subarray(pos + 8, pos + 8 + len);
        pos += 12 + len;
        if (type === 'IHDR') {
            ihdr = {
                width: data.readUInt32BE(0),
                height: data.readUInt32BE(4),
                depth: data[8],
                colour: data[9],
                interlace: data[12],
            };
        } else if (type === 'PLTE') palette = data;
        else if (type === 'tRNS') trns = data;
        else if (type === 'IDAT') idat.push(data);
        else if (type === 'IEND') break;
    }
    if (!ihdr) throw new Error('PNG without IHDR');
    const { width, height, depth, colour } = ihdr;
    if (ihdr.interlace !== 0) throw new Error('interlaced PNG not supported');
    const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colour];
    if (!channels) throw new Error('PNG colour type ' + colour + ' not supported');
    if (colour !== 3 && depth !== 8) throw new Error('PNG bit depth ' + depth + ' not supported');
    const bitsPerPixel = channels * depth;
    const stride = Math.ceil((width * bitsPerPixel) / 8);
    const bpp = Math.max(1, bitsPerPixel >> 3);
    const raw = zlib.inflateSync(Buffer.concat(idat));
    if (raw.length < height * (stride + 1)) throw new Error('PNG data too short');

    const rgba = Buffer.alloc(width * height * 4);
    let prev = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; i++) {
            const a = i >= bpp ? line[i - bpp] : 0;
            const b = prev[i];
            const c = i >= bpp ? prev[i - bpp] : 0;
            let v = line[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) v += paeth(a, b, c);
            else if (filter !== 0) throw new Error('bad PNG filter ' + filter);
            line[i] = v & 0xff;
        }
        for (let x = 0; x < width; x++) {
            const o = (y * width + x) * 4;
            if (colour === 3) {
                const bit = x * depth;
                const idx = (line[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
                if (!palette || idx * 3 + 2 >= palette.length) throw new Error('PNG index outside palette');
                rgba[o] = palette[idx * 3];
                rgba[o + 1] = palette[idx * 3 + 1];
                rgba[o + 2] = palette[idx * 3 + 2];
                rgba[o + 3] = trns && idx < trns.length ? trns[idx] : 255;
            } else if (colour === 2 || colour === 6) {
                const s = x * channels;
                rgba[o] = line[s];
                rgba[o + 1] = line[s + 1];
                rgba[o + 2] = line[s + 2];
                rgba[o + 3] = colour === 6 ? line[s + 3] : 255;
            } else {
                const s = x * channels;
                rgba[o] = rgba[o + 1] = rgba[o + 2] = line[s];
                rgba[o + 3] = colour === 4 ? line[s + 1] : 255;
            }
        }
        prev = line;
    }
    return { width, height, rgba };
}

module.exports = { decodePng };
