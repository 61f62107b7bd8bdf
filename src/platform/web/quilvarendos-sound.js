// The page's sounds: the cues of the frames just run (web_sound.cpp), each
// one's samples made by the game's own synthesiser, played through Web
// Audio. Browsers let a page make sound only after the player's first key or
// tap, so the audio starts then. The mute and the volume are the module's
// (M, or the settings section, quilvarendos-settings.js, which keeps them).
'use strict';

(function () {
    const SOUND = QV.SOUND;
    const SETTINGS = QV.SETTINGS;

    let M = null;
    let audio = null; // the AudioContext, from the first key or tap on
    let gain = null;
    let muted = false;
    let volume = 70;
    const buffers = new Map(); // the live context's sounds, by event and award
    const heard = []; // every cue of the page's games, for the test hook
    const sounding = new Set(); // the live context's sources not ended yet
    let cuts = 0; // seeks that cut the sounds, for the test hook

    // The sound as the module has it now.
    function follow() {
        if (!M) return;
        const v = new Int32Array(M.HEAP32.buffer, M._qv_settings(), SETTINGS.size);
        muted = v[SETTINGS.muted] !== 0;
        volume = v[SETTINGS.volume];
        if (gain) gain.gain.value = volume / SETTINGS.maxVolume;
    }

    function soundBuffer(ctx, event, award) {
        const n = M._qv_sound_render(event, award, ctx.sampleRate);
        const b = ctx.createBuffer(1, Math.max(n, 1), ctx.sampleRate);
        if (n > 0) b.copyToChannel(new Float32Array(M.HEAPU8.buffer, M._qv_sound_samples(), n), 0);
        return b;
    }

    // Starts one cue's sound on `ctx` at `when` (its seconds), into `into`.
    function play(ctx, into, cue, when, cache) {
        const key = cue.event + ':' + cue.award;
        let b = cache ? cache.get(key) : null;
        if (!b) {
            b = soundBuffer(ctx, cue.event, cue.award);
            if (cache) cache.set(key, b);
        }
        const source = ctx.createBufferSource();
        source.buffer = b;
        source.connect(into);
        source.start(when);
        return source;
    }

    function startAudio() {
        if (audio || !M) return;
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio = new Context();
        gain = audio.createGain();
        gain.gain.value = volume / SETTINGS.maxVolume;
        gain.connect(audio.destination);
    }

    // After each animation frame's frames: a seek while watching stops what
    // sounds (the module says so), then the frames' cues sound now.
    function framed() {
        follow();
        if (M._qv_sound_cut() !== 0) {
            cuts++;
            for (const source of sounding) source.stop();
            sounding.clear();
        }
        const n = M._qv_sound_take();
        if (n === 0) return;
        const v = new Int32Array(M.HEAP32.buffer, M._qv_sound_cues(), n * SOUND.size);
        for (let i = 0; i < n; i++) {
            const at = i * SOUND.size;
            const cue = { event: v[at + SOUND.event], frame: v[at + SOUND.frame], award: v[at + SOUND.award] };
            if (heard.length < 100000) heard.push(cue);
            if (!audio || muted) continue;
            const source = play(audio, gain, cue, audio.currentTime, buffers);
            sounding.add(source);
            source.onended = () => sounding.delete(source);
        }
    }

    // The cues as they would sound at `fps` frames a second, rendered
    // offline: where each sound starts (samples at 48 kHz, after at least
    // 5 ms of silence), for the tests.
    async function renderOffline(cues, fps, seconds) {
        const rate = 48000;
        const ctx = new OfflineAudioContext(1, Math.ceil(seconds * rate), rate);
        const g = ctx.createGain();
        g.gain.value = volume / SETTINGS.maxVolume;
        g.connect(ctx.destination);
        const first = cues.length ? cues[0].frame : 0;
        for (const cue of cues) {
            const when = (cue.frame - first) / fps;
            if (when < seconds) play(ctx, g, cue, when, null);
        }
        const samples = (await ctx.startRendering()).getChannelData(0);
        const starts = [];
        let quiet = rate / 200;
        for (let i = 0; i < samples.length; i++) {
            if (samples[i] === 0) {
                quiet++;
                continue;
            }
            if (quiet >= rate / 200) starts.push(i);
            quiet = 0;
        }
        return starts;
    }

    window.quilvarendosSound = Object.freeze({
        heard: () => heard.slice(),
        cuts: () => cuts,
        started: () => audio !== null,
        muted: () => muted,
        volume: () => volume,
        // The settings section changed the sound: it follows at once.
        follow,
        renderOffline,
    });

    window.addEventListener('keydown', startAudio, true);
    window.addEventListener('keydown', follow);
    window.addEventListener('pointerdown', startAudio, true);
    window.quilvarendosPage.add({
        loaded: (mod) => {
            M = mod;
            follow();
        },
        framed: () => framed(),
    });
})();
