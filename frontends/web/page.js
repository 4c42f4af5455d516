// The page around the program: canvas, keys, pads, sound, replays, fullscreen
// and messages. The program (dredmole.js) calls in through web_library.js;
// everything the page has for the program waits in `events` until the program
// takes it. The page starts the program itself (see `start` at the end), once
// it has what the URL asks for.
'use strict';

var DredmolePage = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  var message = document.getElementById('message');
  var statusLine = document.getElementById('status');
  var muteButton = document.getElementById('mute');
  var saveButton = document.getElementById('save');
  var fitButton = document.getElementById('fit');
  var fullscreenButton = document.getElementById('fullscreen');
  var image = null;   // ImageData over the program's RGBA picture
  var wake = null;    // ends the program's current wait
  var enterSwallowed = false;
  var params = new URLSearchParams(window.location.search);

  var page = {
    // Both from the program, before it first waits.
    keys: new Map(),      // KeyboardEvent.code -> PC key slot
    tankKeys: new Set(),  // the codes of the keys that drive a tank
    padControls: {},      // a pad control's name (up, down, left, right, fire, start, back) -> its bit
    events: [],       // [kind, a, b] as frontends/web/web_page.h has them
    inMatch: false,
    session: 0,       // 0 played, 1 played and recorded, 2 a replay
    fill: params.get('fit') === 'fill',
    // What tests look at.
    test: { state: 'loading', inMatch: false, keyBytes: [], firstPictureMs: null, errors: [], scale: 0,
            status: '', shown: 0, rows: 0 },
  };
  window.dredmole = page.test;

  function queue(event) {
    page.events.push(event);
    if (wake) wake();
  }
  page.queue = queue;

  page.sleep = function (milliseconds, wakeUp) {
    if (page.events.length > 0) return wakeUp();
    var timer = setTimeout(function () { wake = null; wakeUp(); }, milliseconds);
    wake = function () { clearTimeout(timer); wake = null; wakeUp(); };
  };

  // The picture: the largest whole multiple of its 4:3 size that fits the
  // frame (the page, less what the touch controls take) in device pixels,
  // black around it; or the largest 4:3 at all (fill). Shrunk below its own
  // size it is scaled smoothly: whole pixels dropped would leave the text unreadable.
  var frame = document.getElementById('frame');
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var style = getComputedStyle(frame);
    var across = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    var down = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    var spaceWidth = Math.floor((frame.clientWidth - across) * ratio);
    var spaceHeight = Math.floor((frame.clientHeight - down) * ratio);
    var baseWidth = canvas.width, baseHeight = Math.round(canvas.width * 3 / 4);
    var scale = Math.min(spaceWidth / baseWidth, spaceHeight / baseHeight);
    if (!page.fill && scale >= 1) scale = Math.floor(scale);
    page.test.scale = scale;
    canvas.style.imageRendering = scale < 1 ? 'auto' : 'pixelated';
    canvas.style.width = (baseWidth * scale / ratio) + 'px';
    canvas.style.height = (baseHeight * scale / ratio) + 'px';
    fitButton.textContent = page.fill ? 'Whole pixels' : 'Fill';
  }
  window.addEventListener('resize', layout);
  page.layout = layout;
  fitButton.addEventListener('click', function () {
    fitButton.blur();
    page.fill = !page.fill;
    layout();
  });
  layout();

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
      layout();
    }
    context.putImageData(image, 0, 0, 0, first, width, end - first);
    page.test.shown++;
    page.test.rows += end - first;
    if (page.test.firstPictureMs === null) page.test.firstPictureMs = performance.now();
  };

  page.setState = function (state) {
    page.test.state = state;
    document.body.dataset.state = state;
    if (state === 'ended' || state === 'error') {
      // The browser has its keys back: nothing here takes them any more.
      page.ended = true;
      if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    }
    page.showKeysNote();
    page.listenForPads();
  };

  // The program's phase (its PhaseName) and who holds each tank seat
  // (0 a person here, 1 the computer, 2 the other machine, 3 a replay).
  page.phase = '';
  page.seats = [0, 0];
  page.phaseListeners = [];
  page.setPhase = function (phase, seats) {
    page.phase = phase;
    page.seats = seats;
    page.test.phase = phase;
    document.body.dataset.phase = phase;
    page.phaseListeners.forEach(function (listener) { listener(); });
  };

  page.setInMatch = function (inMatch) {
    page.inMatch = inMatch;
    page.test.inMatch = inMatch;
    page.showKeysNote();
    page.listenForPads();
  };

  page.showMessage = function (text) {
    message.textContent = text;
    message.hidden = false;
  };

  // A problem before or around the program: on the page, where the player looks.
  page.fail = function (text) {
    page.showMessage(text);
    page.setState('error');
  };

  page.showStatus = function (text) {
    page.test.status = text;
    statusLine.textContent = text;
    statusLine.hidden = text === '';
  };

  page.writeError = function (text) {
    page.test.errors.push(text);
    console.error(text);
  };

  page.setSession = function (kind) {
    page.session = kind;
    page.listenForPads();
    saveButton.hidden = kind !== 1;
  };

  // Keys. In a session played here every key the PC has goes to it, kept from
  // the browser, except outside a match the browser's own (F5, F12, and Ctrl,
  // Alt or Meta with a key no player uses: Ctrl+R, Ctrl+L, Ctrl+F...), which
  // the game does not need there. Ctrl+W with a player's keys stays the
  // game's. F11 and Alt+Enter outside a match switch fullscreen. In a replay
  // the keys drive the replay: Space, + and -, Left and Right, Home, Esc (the
  // program's ReplayKey numbers; it decides which repeat). Once the program
  // has ended the browser has every key back.
  var replayKeys = { Space: 1, Equal: 2, NumpadAdd: 2, Minus: 3, NumpadSubtract: 3, Escape: 4,
                     ArrowLeft: 5, ArrowRight: 6, Home: 7 };
  // Besides the tanks' own keys, a player holds these with them: the
  // modifiers, Space (a fire key BLUE may choose) and S amid BLUE's keys.
  var heldWithTankKeys = new Set(['KeyS', 'ShiftLeft', 'ShiftRight', 'AltLeft', 'AltRight', 'Space']);
  var down = new Set();  // the codes whose presses went to the PC, so that their releases follow
  page.ended = false;

  function browsersKey(e) {
    if (page.inMatch) return false;
    if (e.code === 'F5' || e.code === 'F12') return true;
    return (e.ctrlKey || e.altKey || e.metaKey) && !page.tankKeys.has(e.code) && !heldWithTankKeys.has(e.code);
  }

  function onKey(e, isDown) {
    if (page.ended) return;
    if (e.target && e.target.tagName === 'INPUT') return;  // typing a room code or a server
    startAudio();
    if (!page.inMatch && isDown && (e.code === 'F11' || (e.code === 'Enter' && e.altKey))) {
      e.preventDefault();
      if (e.code === 'Enter') enterSwallowed = true;
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.code === 'Enter' && enterSwallowed) {
      e.preventDefault();
      if (!isDown) enterSwallowed = false;
      return;
    }
    if (page.session === 2) {
      var control = replayKeys[e.code];
      if (control === undefined) return;
      e.preventDefault();
      if (isDown) queue([4, control, e.repeat ? 1 : 0]);
      return;
    }
    var slot = gameSlot(e.code);
    if (slot === undefined) return;
    if (isDown && !down.has(e.code) && browsersKey(e)) return;
    e.preventDefault();
    if (isDown) {
      down.add(e.code);
      keepKeyboard();
    } else if (!down.delete(e.code)) {
      return;
    }
    queue([1, slot, isDown ? 1 : 0]);
  }
  window.addEventListener('keydown', function (e) { onKey(e, true); }, true);
  window.addEventListener('keyup', function (e) { onKey(e, false); }, true);

  // Ctrl+W, Ctrl+N and Ctrl+T close or leave the page whatever it does with
  // them, unless it holds the keyboard (Keyboard Lock, in fullscreen). So the
  // first key of a session played here goes fullscreen with the keyboard
  // locked, and a key in a match takes it again. Where that cannot be had
  // (no Keyboard Lock: another browser, a page on plain http; or fullscreen
  // refused or left) the page says so outside a match and offers BLUE
  // another fire key: it reaches the PC as Ctrl, so play is the same.
  var keyboardLockable = !!(navigator.keyboard && navigator.keyboard.lock && document.documentElement.requestFullscreen);
  var locked = false;     // fullscreen with the keyboard locked
  var left = false;       // the player left the fullscreen the page went to
  var asking = false;
  var fireKeys = { ControlLeft: 'Ctrl', ShiftLeft: 'Left Shift', Space: 'Space' };
  var blueFire = 'ControlLeft';
  try {
    var kept = localStorage.getItem('dredmole.blueFire');
    if (kept && fireKeys[kept]) blueFire = kept;
  } catch (e) { /* no storage: Ctrl */ }
  var keysNote = document.getElementById('keys');
  page.test.blueFire = blueFire;
  page.test.locked = false;

  // BLUE's fire key, whichever the player chose, is the PC's Ctrl; Ctrl
  // itself is then no key of the game's.
  function gameSlot(code) {
    if (code === blueFire) return page.keys.get('ControlLeft');
    if (code === 'ControlLeft') return undefined;
    return page.keys.get(code);
  }

  function keepKeyboard() {
    if (locked || asking || !keyboardLockable || page.session === 2 || (left && !page.inMatch)) return;
    goFullscreen();
  }

  function goFullscreen() {
    var root = document.documentElement;
    if (!root.requestFullscreen) return;
    if (!keyboardLockable) {
      root.requestFullscreen().catch(function () {});
      return;
    }
    asking = true;
    left = false;
    // Refused despite a key or click, it is the browser's or the player's choice; without one, the next key asks again.
    var gesture = !navigator.userActivation || navigator.userActivation.isActive;
    navigator.keyboard.lock().then(function () {
      return document.fullscreenElement ? null : root.requestFullscreen();
    }).then(function () {
      asking = false;
      setLocked(!!document.fullscreenElement);
    }, function (e) {
      asking = false;
      navigator.keyboard.unlock();
      left = gesture;
      console.warn('fullscreen with the keyboard kept: ' + e.message);
      setLocked(false);
    });
  }

  function setLocked(now) {
    locked = now;
    page.test.locked = now;
    showKeysNote();
  }

  function chooseFire(code) {
    var slot = page.keys.get('ControlLeft');
    // A fire key held while it changes is let go first.
    [blueFire, 'ControlLeft'].forEach(function (c) {
      if (down.delete(c)) queue([1, slot, 0]);
    });
    blueFire = code;
    page.test.blueFire = code;
    try { localStorage.setItem('dredmole.blueFire', code); } catch (e) { /* kept for this page only */ }
    showKeysNote();
  }

  function showKeysNote() {
    var show = !locked && !asking && !page.ended && page.session !== 2 && page.test.state === 'running' && !page.inMatch &&
               (!keyboardLockable || left);
    keysNote.hidden = !show;
    if (!show) return;
    keysNote.textContent = (keyboardLockable
        ? 'Outside fullscreen Ctrl+W closes the page (a key in a match takes it fullscreen again).'
        : 'This browser does not let the page keep the keyboard: Ctrl+W closes the page, even in a match.') +
        ' BLUE fires with';
    Object.keys(fireKeys).forEach(function (code) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      button.dataset.code = code;
      button.textContent = fireKeys[code];
      button.setAttribute('aria-pressed', code === blueFire ? 'true' : 'false');
      button.addEventListener('click', function () { button.blur(); chooseFire(code); });
      keysNote.appendChild(button);
    });
  }
  page.showKeysNote = showKeysNote;

  // Hidden or without the focus, the page lets go of every key (they would
  // otherwise stay down here) and, unless pauseonblur=0, stands still.
  var away = false;
  function setAway(now) {
    enterSwallowed = false;
    if (now) down.clear();
    if (now === away) return;
    away = now;
    queue([5, now ? 1 : 0, 0]);
    if (!now && anyPad()) pollPads();
  }
  window.addEventListener('blur', function () { setAway(true); });
  window.addEventListener('focus', function () { setAway(false); });
  document.addEventListener('visibilitychange', function () { setAway(document.hidden); });

  // Leaving asks first in a match, and while the keyboard is being locked (a
  // first key Ctrl, then W, may come before fullscreen does).
  window.addEventListener('beforeunload', function (e) {
    if (!page.inMatch && !asking) return;
    e.preventDefault();
    e.returnValue = 'A match is running.';
  });

  // Game controllers (the Gamepad API, standard mapping): the first pad
  // drives BLUE, the second GREEN, as in the window. The pads are read once
  // a frame while any is connected; each change goes to the program as bits.
  // A listener for pads has the browser look for them all the time (about
  // half a point of a core in its own process), so the page listens only
  // outside a match or while a pad is connected: a match begun without a pad
  // costs nothing for pads, and a pad that comes during it is found in the
  // menu.
  var padPlaces = [null, null, null, null];  // Gamepad.index in each place
  var padBits = [0, 0, 0, 0];
  var polling = false;
  function pressed(pad, i) { return !!pad.buttons[i] && (pad.buttons[i].pressed || pad.buttons[i].value > 0.5); }

  function axis(value) { return Math.round(Math.max(-1, Math.min(1, value || 0)) * 32767); }

  // A stick's directions (-1..1 each way) as the program reads a pad's: the
  // touch sticks use them too.
  page.stickBits = function (x, y) {
    var controls = window.Module && Module['_web_pad_controls'];
    return controls ? controls(0, 0, axis(x), axis(y)) : 0;
  };

  // The program says what a pad holds (the stick's directions, the trigger's
  // pull), as the window's pads do; the page reads the buttons of the standard mapping.
  function bitsOf(pad) {
    var controls = window.Module && Module['_web_pad_controls'];
    if (!controls || page.test.state === 'loading') return 0;
    var buttons = 0;
    // The standard mapping's D-pad, A, Start and Back, as the program's controls.
    var buttonOf = { up: 12, down: 13, left: 14, right: 15, fire: 0, start: 9, back: 8 };
    Object.keys(buttonOf).forEach(function (name) {
      if (pressed(pad, buttonOf[name])) buttons |= page.padControls[name] || 0;
    });
    var trigger = pad.buttons[7];
    var pull = !trigger ? 0 : trigger.pressed ? 32767 : axis(trigger.value);
    return controls(buttons, pull, axis(pad.axes[0]), axis(pad.axes[1]));
  }

  function connectedPads() {
    var found = {};
    var all = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < all.length; ++i) if (all[i] && all[i].connected !== false) found[all[i].index] = all[i];
    return found;
  }

  function pollPads() {
    var pads = connectedPads();
    for (var place = 0; place < padPlaces.length; ++place) {
      if (padPlaces[place] !== null && !pads[padPlaces[place]]) padPlaces[place] = null;
    }
    Object.keys(pads).forEach(function (key) {
      var index = Number(key);
      if (padPlaces.indexOf(index) >= 0) return;
      var free = padPlaces.indexOf(null);
      if (free >= 0) padPlaces[free] = index;
    });
    var any = false;
    for (place = 0; place < padPlaces.length; ++place) {
      var pad = padPlaces[place] === null ? null : pads[padPlaces[place]];
      var bits = pad && !away ? bitsOf(pad) : 0;
      any = any || !!pad;
      if (bits === padBits[place]) continue;
      padBits[place] = bits;
      startAudio();
      if (page.session !== 2) queue([3, place, bits]);
    }
    polling = any && !away;
    if (polling) requestAnimationFrame(pollPads);
    listenForPads();
  }

  function anyPad() { return padPlaces.some(function (p) { return p !== null; }); }
  var listening = false;
  function onPadChange() { if (!polling) pollPads(); }
  function listenForPads() {
    var wanted = !page.ended && page.session !== 2 && (!page.inMatch || anyPad());
    if (wanted === listening) return;
    listening = wanted;
    var how = wanted ? 'addEventListener' : 'removeEventListener';
    window[how]('gamepadconnected', onPadChange);
    window[how]('gamepaddisconnected', onPadChange);
  }
  page.listenForPads = listenForPads;
  listenForPads();

  page.rumble = function (side, strength, milliseconds) {
    if (padPlaces[side] === null) return;
    var pads = connectedPads();
    var pad = pads[padPlaces[side]];
    if (!pad || !pad.vibrationActuator || !pad.vibrationActuator.playEffect) return;
    pad.vibrationActuator.playEffect('dual-rumble', { duration: milliseconds, strongMagnitude: strength / 65535,
                                                      weakMagnitude: strength / 65535 }).catch(function () {});
  };

  // Fullscreen, with the keyboard taken where the browser can (Keyboard Lock),
  // so that Esc and the browser's own keys reach the game.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    goFullscreen();
  }
  document.addEventListener('fullscreenchange', function () {
    if (document.fullscreenElement) return;
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    if (locked) left = true;
    setLocked(false);
  });
  fullscreenButton.addEventListener('click', function () {
    fullscreenButton.blur();
    toggleFullscreen();
  });

  // The buttons show while the pointer moves, and go after a while without.
  var pointerTimer = null;
  window.addEventListener('pointermove', function () {
    document.body.classList.add('pointer');
    clearTimeout(pointerTimer);
    pointerTimer = setTimeout(function () { document.body.classList.remove('pointer'); }, 2500);
  });

  // The session as a replay file: the program records it as it goes.
  page.saveSession = function () {
    var bytes = Module.FS.readFile('/session.dmr');
    var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'dredmole-' + stamp + '.dmr';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  };
  saveButton.addEventListener('click', function () {
    saveButton.blur();
    page.saveSession();
  });

  // Sound: browsers start it only after a key or a click. The program renders
  // it in blocks of 2048 frames (46 ms at 44.1 kHz): every block is a wake-up
  // of the page, and with smaller ones those cost more than the game itself.
  // The blocks play through a ScriptProcessorNode, deprecated but cheaper in
  // a match than the AudioWorklet (docs/PERFORMANCE.md), or with
  // audio=worklet through sound_worklet.js where the browser has worklets
  // (a secure context: https, or 127.0.0.1).
  var audio = null;  // {open, render} from the program
  var audioContext = null;
  var audioFrames = 2048;
  var audioPath = params.get('audio') || 'node';
  var muted = false;
  var wanted = true;  // the program stops the sound while the speaker is silent
  page.test.audio = { path: '', blocks: 0, played: 0, missed: 0 };

  function showMuted() {
    muteButton.textContent = muted ? 'Sound off' : 'Sound on';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }

  function applyAudio() {
    if (!audioContext) return;
    if (wanted && !muted) audioContext.resume(); else audioContext.suspend();
  }

  function renderBlock(out) {
    var samples = audio.render(out.length);
    for (var i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
    page.test.audio.blocks++;
  }

  function startNode() {
    page.test.audio.path = 'node';
    audio.open(audioContext.sampleRate, audioFrames);
    var node = audioContext.createScriptProcessor(audioFrames, 0, 1);
    node.onaudioprocess = function (e) { renderBlock(e.outputBuffer.getChannelData(0)); };
    node.connect(audioContext.destination);
  }

  function startWorklet() {
    page.test.audio.path = 'worklet';
    // The audio thread plays the device's own buffer (baseLatency) in one go,
    // so the worklet holds that much beyond a block, and the program renders
    // that far behind its clock, so that it knows every tone change in time.
    var ahead = audioFrames + Math.ceil((audioContext.baseLatency || 0) * audioContext.sampleRate);
    return audioContext.audioWorklet.addModule('sound_worklet.js').then(function () {
      audio.open(audioContext.sampleRate, ahead);
      var node = new AudioWorkletNode(audioContext, 'dredmole-sound', {
        numberOfInputs: 0, outputChannelCount: [1], processorOptions: { frames: audioFrames, ahead: ahead } });
      node.port.onmessage = function (e) {
        page.test.audio.played = e.data.played;
        page.test.audio.missed = e.data.missed;
        var block = new Float32Array(audioFrames);
        renderBlock(block);
        node.port.postMessage(block, [block.buffer]);
      };
      node.connect(audioContext.destination);
    });
  }

  function startAudio() {
    if (!audio || audioContext || muted) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audioContext = new Context({ latencyHint: 'interactive' });
    if (audioPath === 'worklet' && audioContext.audioWorklet) {
      startWorklet().catch(function (e) {
        console.warn('sound through an AudioWorklet: ' + e.message + '; through a ScriptProcessorNode instead');
        startNode();
      });
    } else {
      startNode();
    }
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
  // A touch counts as the player's gesture (that lets sound play) only as it
  // ends: the sound made at its start resumes then.
  window.addEventListener('pointerup', function () {
    startAudio();
    applyAudio();
  });

  // A replay file dropped on the page: the page starts again with it (kept
  // for this tab only, in sessionStorage), a session of its own: of the URL's
  // parameters only those on how it is shown and heard (and the tests') stay,
  // as the replay brings its own adapter, memory and clock.
  var viewing = ['fit', 'audio', 'touch', 'mute', 'volume', 'rumble', 'pauseonblur', 'script', 'keylog'];
  var dropHint = document.getElementById('drop');
  function carriesFiles(e) { return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0; }
  window.addEventListener('dragover', function (e) {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    dropHint.hidden = false;
  });
  window.addEventListener('dragleave', function () { dropHint.hidden = true; });
  window.addEventListener('drop', function (e) {
    dropHint.hidden = true;
    if (!carriesFiles(e) || e.dataTransfer.files.length === 0) return;
    e.preventDefault();
    page.watchFile(e.dataTransfer.files[0]);
  });

  page.watchFile = function (file) {
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer), text = '';
      for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      try {
        sessionStorage.setItem('dredmole.dropped', btoa(text));
      } catch (err) {
        page.fail('The replay file ' + file.name + ' is too large to keep (' + bytes.length + ' bytes).');
        return;
      }
      var next = new URLSearchParams();
      params.forEach(function (value, name) { if (viewing.indexOf(name) >= 0) next.append(name, value); });
      next.set('dropped', file.name);
      page.inMatch = false;
      window.location.search = next.toString();
    });
  };

  // The meeting server's WebSocket: what it receives waits in `inbox` until
  // the program takes it; an arrival, the opening and the end wake the
  // program's wait on the socket.
  var sockets = [];
  function socketWake(socket) {
    if (socket.wake) socket.wake();
  }
  page.socketOpen = function (url) {
    var socket = { ws: null, inbox: [], state: 0, wake: null };
    sockets.push(socket);
    try {
      socket.ws = new WebSocket(url, 'dredmole-meet');
    } catch (e) {
      socket.state = 2;
      return sockets.length - 1;
    }
    socket.ws.binaryType = 'arraybuffer';
    socket.ws.onopen = function () { socket.state = 1; socketWake(socket); };
    socket.ws.onmessage = function (e) {
      if (e.data instanceof ArrayBuffer) socket.inbox.push(new Uint8Array(e.data));
      socketWake(socket);
    };
    socket.ws.onclose = function () { socket.state = 2; socketWake(socket); };
    return sockets.length - 1;
  };
  page.socketState = function (id) { return sockets[id] ? sockets[id].state : 2; };
  page.socketTake = function (id) { return sockets[id] ? sockets[id].inbox.shift() : undefined; };
  page.socketSend = function (id, bytes) {
    var socket = sockets[id];
    if (socket && socket.state === 1) socket.ws.send(bytes);
  };
  page.socketClose = function (id) {
    var socket = sockets[id];
    if (!socket || socket.state === 2) return;
    socket.state = 2;
    if (socket.ws) socket.ws.close();
  };
  page.socketSleep = function (id, milliseconds, wakeUp) {
    var socket = sockets[id];
    if (!socket || socket.inbox.length > 0) return wakeUp();
    var state = socket.state;
    var timer = setTimeout(function () { socket.wake = null; wakeUp(); }, milliseconds);
    socket.wake = function () {
      if (socket.inbox.length === 0 && socket.state === state) return;
      clearTimeout(timer);
      socket.wake = null;
      wakeUp();
    };
  };

  // The menu's entries come from the program (the window's launcher reads
  // the same table): each starts the page again with its options as the
  // URL's parameters ("--join CODE@SERVER" is join=CODE@SERVER), as a shared
  // link does; the server is this page's own host unless typed.
  var online = document.getElementById('online');
  var roomCode = document.getElementById('room-code');
  var roomServer = document.getElementById('room-server');
  var roomLine = document.getElementById('room');
  var netLine = document.getElementById('net');
  var defaultServer = (window.location.hostname || '127.0.0.1') + ':27970';
  roomServer.value = defaultServer;
  function restartWith(name, value) {
    var next = new URLSearchParams();
    if (name) next.set(name, value);
    page.inMatch = false;
    window.location.search = next.toString();
  }
  function choice(id, label, values, chosen) {
    var select = document.createElement('select');
    select.id = id;
    select.title = label;
    values.forEach(function (v) { select.add(new Option(v, v, false, v === chosen)); });
    return select;
  }
  var answers = {
    side: choice('computer-side', 'The computer drives', ['green', 'blue'], 'green'),
    level: choice('computer-level', 'Level', ['easy', 'normal', 'hard'], 'normal'),
  };
  function answer(name) {
    if (name === 'code') return roomCode.value.trim();
    if (name === 'server') return roomServer.value.trim() || defaultServer;
    return answers[name] ? answers[name].value : '';
  }
  page.offerEntries = function (entries) {
    page.test.entries = [];
    entries.forEach(function (entry) {
      if (!entry.page) return;
      var button = document.getElementById(entry.id);
      if (!button) {
        button = document.createElement('button');
        button.type = 'button';
        button.id = entry.id;
        button.textContent = entry.label.replace(/^Online: /, '');
        if (entry.ask === 'side-and-level') online.append(answers.side, answers.level);
        online.appendChild(button);
      }
      page.test.entries.push(entry.id);
      button.addEventListener('click', function () {
        var words = entry.options ? entry.options.split(' ') : [];
        var value = (words[1] || '').replace(/\{(\w+)\}/g, function (all, name) { return answer(name); });
        restartWith(words.length ? words[0].replace(/^--/, '') : '', value);
      });
    });
  };
  online.hidden = params.has('host') || params.has('join') || params.has('watch') || params.has('replay') ||
                  params.has('dropped');

  // The room this page opened: its code, and the link that joins it.
  page.showRoom = function (code, server) {
    var link = new URL(window.location.href);
    link.search = new URLSearchParams({ join: code + '@' + (server.indexOf(':') < 0 ? server + ':27970' : server) })
        .toString();
    roomLine.textContent = 'Room ' + code + ' - the other player opens ';
    var anchor = document.createElement('a');
    anchor.href = link.href;
    anchor.textContent = link.href;
    roomLine.appendChild(anchor);
    roomLine.hidden = false;
    page.test.room = code;
    page.test.roomLink = link.href;
  };

  page.showNet = function (text) {
    page.test.net = text;
    netLine.textContent = text;
    netLine.hidden = text === '';
    if (text !== '') roomLine.hidden = true;
  };

  return page;
})();

// Starts the program with the URL's parameters as its arguments (name, value,
// name, value...), once a replay the URL names is in the program's files.
(function start() {
  var page = DredmolePage;
  if (window.location.protocol === 'file:') {
    page.fail('This page cannot run from a file (file://): browsers load WebAssembly only from a web server.\n' +
              'Run "sh tools/web.sh" and open the address it prints.');
    return;
  }
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline copy: ' + e.message); });
  }
  var params = new URLSearchParams(window.location.search);
  var args = [];
  params.forEach(function (value, name) {
    if (['replay', 'dropped', 'fit', 'audio', 'touch'].indexOf(name) < 0) args.push(name, value);
  });

  function dropped() {
    var kept = sessionStorage.getItem('dredmole.dropped');
    if (kept === null) return Promise.reject(new Error('The dropped replay ' + params.get('dropped') +
                                                       ' is no longer here: drop it again.'));
    var text = atob(kept), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return Promise.resolve({ name: params.get('dropped'), bytes: bytes });
  }

  function fetched(address) {
    var url;
    try { url = new URL(address, window.location.href); } catch (e) { url = null; }
    if (!url || url.origin !== window.location.origin)
      return Promise.reject(new Error('Bad URL parameter: replay takes an address on this page\'s own site: ' + address));
    var cannot = 'The replay ' + address + ' could not be loaded: ';
    return fetch(url.href).catch(function () {
      throw new Error(cannot + 'the server does not answer' + (navigator.onLine ? '.' : ' (this device is offline).') +
                      '\nA replay shows offline only once it has been watched here with the server answering.');
    }).then(function (r) {
      if (!r.ok) throw new Error(cannot + 'the server says ' + r.status + ' ' + r.statusText + '.');
      return r.arrayBuffer();
    }).then(function (buffer) { return { name: address, bytes: new Uint8Array(buffer) }; });
  }

  // The program's WebAssembly, fetched here so that a missing or broken file is said in the page's words.
  function instantiate(imports, done) {
    var cannot = 'The game\'s program (dredmole.wasm) could not be loaded from the server: ';
    fetch('dredmole.wasm').catch(function () {
      throw new Error(cannot + 'the server does not answer.');
    }).then(function (r) {
      if (!r.ok) throw new Error(cannot + 'the server says ' + r.status + ' ' + r.statusText + '.');
      // Compiled as it arrives where the server names it as WebAssembly.
      if (WebAssembly.instantiateStreaming && r.headers.get('Content-Type') === 'application/wasm')
        return WebAssembly.instantiateStreaming(r, imports);
      return r.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    }).then(function (result) { done(result.instance, result.module); }, function (e) {
      page.fail(e instanceof WebAssembly.CompileError ? 'The game\'s program (dredmole.wasm) from the server is ' +
                'broken or incomplete (' + e.message + ').' : e.message);
    });
    return {};
  }

  var touch = params.get('touch');  // the page's own too (touch.js)
  if (touch !== null && touch !== '1' && touch !== '0') {
    page.fail('Bad URL parameter: touch takes 1 or 0, not \'' + touch + '\'');
    return;
  }
  var soundPath = params.get('audio');  // the page's own: page.js plays the sound
  if (soundPath !== null && soundPath !== 'worklet' && soundPath !== 'node') {
    page.fail('Bad URL parameter: audio takes worklet or node, not \'' + soundPath + '\'');
    return;
  }
  var replay = params.has('dropped') ? dropped() : params.has('replay') ? fetched(params.get('replay')) :
                                                                          Promise.resolve(null);
  replay.then(function (file) {
    // The replay goes into the program's own files under the name it was given
    // (in the working folder, so that the program's words name it as the player did).
    var path = file ? (file.name.split('/').pop().replace(/[^\w.-]/g, '_') || 'replay.dmr') : null;
    if (file) args.push('replay', path);
    window.Module = {
      arguments: args,
      preRun: [function () { if (file) Module.FS.writeFile(path, file.bytes); }],
      instantiateWasm: instantiate,
      print: function (text) { console.log(text); },
      // The program's notes (what it would print on a terminal); its errors come through web_write_error.
      printErr: function (text) { console.log(text); },
      onAbort: function (what) {
        if (page.test.state === 'error') return;  // said already
        // Without emscripten's advice to its own developers (a build with assertions).
        var reason = String(what || 'its program stopped').replace(/\s*\(?Build with -s ASSERTIONS=1[^)]*\)?\.?/g, '');
        page.fail('The game could not start: ' + reason.replace(/\.$/, '') + '.\n' +
                  'Its files (dredmole.js, dredmole.wasm) may be missing from the server or incomplete.');
      },
    };
    var script = document.createElement('script');
    script.src = 'dredmole.js';
    script.onerror = function () {
      page.fail('The game\'s program (dredmole.js) could not be loaded from the server.');
    };
    document.body.appendChild(script);
  }, function (e) {
    page.fail(e.message);
  });
})();
