// The page around the program: canvas, keys, sound, fullscreen and messages.
// The program (dredmole.js) calls in through web_library.js; everything the
// page has for the program waits in `events` until the program takes it.
'use strict';

var DredmolePage = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var frame = document.getElementById('frame');
  var message = document.getElementById('message');
  var muteButton = document.getElementById('mute');
  var fullscreenButton = document.getElementById('fullscreen');
  var image = null;   // ImageData over the program's RGBA picture
  var wake = null;    // ends the program's current wait
  var enterSwallowed = false;

  var page = {
    keys: new Map(),  // KeyboardEvent.code -> PC key slot
    events: [],       // [kind, a, b]: 1 key (slot, down), 2 release every key
    inMatch: false,
    // What tests look at.
    test: { state: 'loading', inMatch: false, keyBytes: [], firstPictureMs: null, errors: [] },
  };
  window.dredmole = page.test;

  function queue(event) {
    page.events.push(event);
    if (wake) wake();
  }

  page.sleep = function (milliseconds, wakeUp) {
    if (page.events.length > 0) return wakeUp();
    var timer = setTimeout(function () { wake = null; wakeUp(); }, milliseconds);
    wake = function () { clearTimeout(timer); wake = null; wakeUp(); };
  };

  page.showRows = function (heap, rgba, width, height, first, end) {
    if (width <= 0 || height <= 0) return;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== heap.buffer ||
        image.data.byteOffset !== rgba) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, rgba, width * height * 4), width, height);
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      first = 0;
      end = height;
    }
    context.putImageData(image, 0, 0, 0, first, width, end - first);
    if (page.test.firstPictureMs === null) page.test.firstPictureMs = performance.now();
  };

  page.setState = function (state) {
    page.test.state = state;
    document.body.dataset.state = state;
  };

  page.setInMatch = function (inMatch) {
    page.inMatch = inMatch;
    page.test.inMatch = inMatch;
  };

  page.showMessage = function (text) {
    message.textContent = text;
    message.hidden = false;
  };

  page.writeError = function (text) {
    page.test.errors.push(text);
    console.error(text);
  };

  // Keys. Every key the PC has is kept from the browser (Ctrl+W, Ctrl+D and
  // the like), F11 and Alt+Enter outside a match switch fullscreen.
  function onKey(e, down) {
    startAudio();
    if (!page.inMatch && down && (e.code === 'F11' || (e.code === 'Enter' && e.altKey))) {
      e.preventDefault();
      if (e.code === 'Enter') enterSwallowed = true;
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.code === 'Enter' && enterSwallowed) {
      e.preventDefault();
      if (!down) enterSwallowed = false;
      return;
    }
    var slot = page.keys.get(e.code);
    if (slot === undefined) return;
    e.preventDefault();
    queue([1, slot, down ? 1 : 0]);
  }
  window.addEventListener('keydown', function (e) { onKey(e, true); }, true);
  window.addEventListener('keyup', function (e) { onKey(e, false); }, true);

  // Keys let go of elsewhere would otherwise stay down here.
  function releaseAll() {
    enterSwallowed = false;
    queue([2, 0, 0]);
  }
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', function () { if (document.hidden) releaseAll(); });

  window.addEventListener('beforeunload', function (e) {
    if (!page.inMatch) return;
    e.preventDefault();
    e.returnValue = 'A match is running.';
  });

  // Fullscreen, with the keyboard taken where the browser can (Keyboard Lock),
  // so that Esc and the browser's own keys reach the game.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    var asked = frame.requestFullscreen ? frame.requestFullscreen() : null;
    if (asked && navigator.keyboard && navigator.keyboard.lock) {
      asked.then(function () { return navigator.keyboard.lock(); }).catch(function () {});
    }
  }
  document.addEventListener('fullscreenchange', function () {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });
  fullscreenButton.addEventListener('click', function () {
    fullscreenButton.blur();
    toggleFullscreen();
  });

  // Sound: browsers start it only after a key or a click.
  var audio = null;  // {open, render} from the program
  var audioContext = null;
  var muted = false;
  var wanted = true;  // the program stops the sound while the speaker is silent

  function showMuted() {
    muteButton.textContent = muted ? 'Sound off' : 'Sound on';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }

  function applyAudio() {
    if (!audioContext) return;
    if (wanted && !muted) audioContext.resume(); else audioContext.suspend();
  }

  function startAudio() {
    if (!audio || audioContext || muted) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audioContext = new Context({ latencyHint: 'interactive' });
    // 46 ms at 44.1 kHz: every callback is a wake-up of the page, and with
    // smaller blocks those cost more than the game itself.
    var frames = 2048;
    var node = audioContext.createScriptProcessor(frames, 0, 1);
    audio.open(audioContext.sampleRate, frames);
    node.onaudioprocess = function (e) {
      var out = e.outputBuffer.getChannelData(0);
      var samples = audio.render(out.length);
      for (var i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
    };
    node.connect(audioContext.destination);
    applyAudio();
  }

  page.initAudio = function (handle, startMuted, open, render) {
    audio = { open: open, render: render };
    muted = startMuted;
    showMuted();
    muteButton.hidden = false;
  };

  page.runAudio = function (run) {
    wanted = run;
    applyAudio();
  };

  muteButton.addEventListener('click', function () {
    muteButton.blur();
    muted = !muted;
    showMuted();
    startAudio();
    applyAudio();
  });
  window.addEventListener('pointerdown', function () { startAudio(); });

  return page;
})();

// The URL's parameters become the program's arguments: name, value, name, value...
var Module = {
  arguments: (function () {
    var args = [];
    new URLSearchParams(window.location.search).forEach(function (value, name) { args.push(name, value); });
    return args;
  })(),
  print: function (text) { console.log(text); },
  printErr: function (text) { DredmolePage.writeError(text); },
};
