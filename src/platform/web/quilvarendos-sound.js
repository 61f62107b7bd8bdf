// The page's sounds: the cues of the frames just run (web_sound.cpp), each
// one's samples made by the game's own synthesiser, played through Web
// Audio. Browsers let a page make sound only after the player's first key or
// tap, so the audio starts then; the mute and the volume are kept in local
// storage in the window's settings format.
'use strict';

(function () {
    const STORAGE_KEY = 'quilvarendos-settings';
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

    function readSettings() {
        let kept = '';
        try {
            kept = window.localStorage.getItem(STORAGE_KEY) || '';
        } catch (e) {
            kept = ''; // storage refused: the defaults
        }
        const r = window.quilvarendosModule.withText(M, kept, (ptr, n) => M._qv_settings_read(ptr, n));
        if (r & SETTINGS.bad) console.warn('quilvarendos: the kept settings could not be read; using the defaults');
        muted = (r & SETTINGS.muted) !== 0;
        volume = Math.floor(r / SETTINGS.volumeScale);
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
        gain.gain.value = volume / 100;
        gain.connect(audio.destination);
    }

    // M mutes (web_main's play decides): the new state is kept.
    function followMute() {
        if (!M) return;
        const now = M._qv_sound_muted() !== 0;
        if (now === muted) return;
        muted = now;
        const kept = M.UTF8ToString(M._qv_settings_text(muted ? 1 : 0, volume));
        try {
            window.localStorage.setItem(STORAGE_KEY, kept);
        } catch (e) {
            console.warn('quilvarendos: the settings could not be kept: ' + e);
        }
    }

    // After each animation frame's frames: a seek while watching stops what
    // sounds (the module says so), then the frames' cues sound now.
    function framed() {
        followMute();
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
        g.gain.value = volume / 100;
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
        renderOffline,
    });

    window.addEventListener('keydown', startAudio, true);
    window.addEventListener('keydown', followMute);
    window.addEventListener('pointerdown', startAudio, true);
    window.quilvarendosPage.add({
        loaded: (mod) => {
            M = mod;
            readSettings();
        },
        framed: () => framed(),
    });
})();
