// Touch controls: for each tank seat a person on this device holds, a stick
// (an eight-way pad: the pads' own eight sectors) and a fire button, BLUE's
// at the left edge and GREEN's at the right, or one set (stick left, fire
// right) when the other seat is the computer or the other machine; and the
// program's own keys as buttons at the moments they apply, from its phase
// (in a replay, the replay's controls).
// Shown where the pointer is coarse (touch=1 always, touch=0 never), hidden
// while a keyboard or a pad is in use, back at the next touch. A seat's
// controls go to the program as bits (the host holds that seat's own keys
// through the input route, as a pad's), the buttons as the keys themselves,
// so a touch makes the same key bytes as the keyboard. The controls can be
// moved and resized (Arrange), remembered in localStorage per orientation.
'use strict';

(function () {
  var page = DredmolePage;
  var params = new URLSearchParams(window.location.search);
  var asked = params.get('touch');
  var coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  var wanted = asked === '1' || (asked !== '0' && coarse);
  var test = page.test.touch = { shown: false, seats: [], keys: [], arranging: false };
  if (!wanted) return;
  document.body.classList.add('touch-page');

  // 9 mm at a phone's CSS pixel (about 1/160 inch): the smallest a control gets.
  var SMALLEST = 57;
  var GAP = 12;
  var STORE = 'dredmole.touch';
  // The fire control's bit is page.padControls.fire; the stick's four are page.stickBits'.

  var layer = document.createElement('div');
  layer.id = 'touch';
  layer.hidden = true;
  document.body.appendChild(layer);
  var keyBar = element('div', 'touch-keys', layer);
  var arrangeBar = element('div', 'touch-arrange', layer);
  var arrangeButton = button(arrangeBar, 'Arrange');
  var resetButton = button(arrangeBar, 'Reset');
  resetButton.hidden = true;

  function element(tag, id, parent) {
    var e = document.createElement(tag);
    if (id) e.id = id;
    parent.appendChild(e);
    return e;
  }
  function button(parent, text) {
    var b = element('button', null, parent);
    b.type = 'button';
    b.tabIndex = -1;
    b.textContent = text;
    return b;
  }

  // The controls: a stick and a fire button for each seat.
  var controls = {};
  [0, 1].forEach(function (seat) {
    ['stick', 'fire'].forEach(function (kind) {
      var e = element('div', null, layer);
      e.className = 'touch-control touch-' + kind + ' seat-' + seat;
      e.setAttribute('aria-label', (seat === 0 ? 'BLUE ' : 'GREEN ') + kind);
      if (kind === 'stick') element('div', null, e).className = 'touch-knob';
      else e.textContent = 'FIRE';
      element('div', null, e).className = 'touch-resize';
      controls[kind + seat] = { name: kind + seat, kind: kind, seat: seat, el: e, x: 0, y: 0, size: 0 };
    });
  });

  // The program's keys by phase: [KeyboardEvent.code, label].
  var menuKeys = [['F1', 'Start'], ['F2', 'Instructions'], ['F3', 'Information'], ['F10', 'Exit'], ['Escape', 'Title']];
  var phaseKeys = {
    'menu': menuKeys,
    'statistics': menuKeys,
    'page': [['Space', 'Space'], ['Escape', 'Menu']],
    'match-end map': [['Space', 'Continue']],
    'round intro': [['Escape', 'End match']],
    'round': [['Escape', 'End match']],
    'after-image': [['Escape', 'End match']],
  };
  // A replay's own controls (the program's ReplayKey numbers, as page.js sends them for the keys).
  var replayKeys = [['replay-5', '10 s back'], ['replay-1', 'Pause'], ['replay-3', 'Slower'], ['replay-2', 'Faster'],
                    ['replay-6', '10 s on'], ['replay-7', 'Start'], ['replay-4', 'End']];

  var inUse = true;        // no keyboard or pad since the last touch
  var arranging = false;
  var shownSeats = [];
  var laid = false;        // the controls are placed and the picture makes room for them
  var bits = [0, 0];       // what each seat's controls hold, as sent
  var fingers = new Map(); // pointerId -> what it presses: {control} or {code} or {arrange}

  function seatsHere() {
    var seats = [];
    for (var seat = 0; seat < 2; ++seat) if (page.seats[seat] === 0) seats.push(seat);
    return seats;
  }

  function visible() { return inUse && !page.ended && page.phase !== ''; }

  // Where the controls go unless moved: beside the picture in landscape
  // (BLUE's column left, GREEN's right; one set: stick left, fire right),
  // under it in portrait.
  function defaults(width, height, seats) {
    var landscape = width >= height;
    var stick = Math.round(Math.max(SMALLEST, Math.min(120, Math.min(width, height) * 0.3)));
    var fire = Math.max(SMALLEST, Math.round(stick * 0.7));
    var place = {};
    function at(name, x, y, size) { place[name] = { x: x, y: y, size: size }; }
    if (seats.length === 2 && landscape) {
      var column = stick / 2 + GAP;
      [[0, column], [1, width - column]].forEach(function (s) {
        at('stick' + s[0], s[1], height - GAP - stick / 2, stick);
        at('fire' + s[0], s[1], height - 3 * GAP - stick - fire / 2, fire);
      });
    } else if (seats.length === 2) {
      stick = Math.max(SMALLEST, Math.min(stick, Math.round((width / 2 - 3 * GAP) / 1.7)));
      fire = Math.max(SMALLEST, Math.round(stick * 0.7));
      var y = height - GAP - stick / 2;
      at('stick0', GAP + stick / 2, y, stick);
      at('fire0', 2 * GAP + stick + fire / 2, y, fire);
      at('stick1', width - GAP - stick / 2, y, stick);
      at('fire1', width - 2 * GAP - stick - fire / 2, y, fire);
    } else if (seats.length === 1) {
      at('stick' + seats[0], GAP + stick / 2, height - GAP - stick / 2, stick);
      at('fire' + seats[0], width - GAP - fire / 2, height - GAP - fire / 2, fire);
    }
    // What the picture leaves them: the columns beside it, or the band under it.
    var room = landscape ? { side: stick + 2 * GAP, bottom: 0 } : { side: 0, bottom: stick + 2 * GAP };
    return { place: place, room: seats.length ? room : { side: 0, bottom: 0 }, landscape: landscape };
  }

  function orientation() { return layer.clientWidth >= layer.clientHeight ? 'landscape' : 'portrait'; }

  function stored() {
    try { return JSON.parse(localStorage.getItem(STORE)) || {}; } catch (e) { return {}; }
  }

  function store(all) {
    try { localStorage.setItem(STORE, JSON.stringify(all)); } catch (e) { /* private mode: not kept */ }
  }

  function place(c) {
    var e = c.el.style;
    e.width = e.height = c.size + 'px';
    e.left = (c.x - c.size / 2) + 'px';
    e.top = (c.y - c.size / 2) + 'px';
  }

  // The controls where they were put (kept as fractions of the page, so a
  // change of size keeps them on it), else where they go by default.
  function arrange() {
    var width = layer.clientWidth, height = layer.clientHeight;
    var plan = defaults(width, height, shownSeats);
    var kept = stored()[orientation()] || {};
    Object.keys(controls).forEach(function (name) {
      var c = controls[name], at = plan.place[name];
      c.el.hidden = !at;
      if (!at) return;
      var moved = kept[name];
      c.x = moved ? moved.x * width : at.x;
      c.y = moved ? moved.y * height : at.y;
      c.size = moved ? Math.max(SMALLEST, Math.min(moved.size, Math.min(width, height))) : at.size;
      place(c);
    });
    var style = document.body.style;
    style.setProperty('--touch-side', plan.room.side + 'px');
    style.setProperty('--touch-bottom', plan.room.bottom + 'px');
    document.body.classList.toggle('touch-portrait', !plan.landscape);
    page.layout();
  }

  function keep(c) {
    var all = stored(), mine = all[orientation()] = all[orientation()] || {};
    mine[c.name] = { x: c.x / layer.clientWidth, y: c.y / layer.clientHeight, size: c.size };
    store(all);
  }

  function showKeys() {
    var keys = !visible() || arranging ? [] : page.session === 2 ? replayKeys : phaseKeys[page.phase] || [];
    var now = keys.map(function (k) { return k[0]; });
    if (now.join() === test.keys.join()) return;
    test.keys = now;
    keyBar.textContent = '';
    keys.forEach(function (k) {
      var b = button(keyBar, k[1]);
      b.dataset.code = k[0];
    });
  }

  function follow() {
    var show = visible();
    var seats = show ? seatsHere() : [];
    if (!show || seats.join() !== shownSeats.join()) letGo();
    layer.hidden = !show;
    document.body.classList.toggle('touch', show);
    test.shown = show;
    if (show && (seats.join() !== shownSeats.join() || !laid)) {
      shownSeats = seats;
      test.seats = seats;
      laid = true;
      arrange();
    } else if (!show && laid) {
      laid = false;
      shownSeats = [];
      document.body.style.setProperty('--touch-side', '0px');
      document.body.style.setProperty('--touch-bottom', '0px');
      page.layout();
    }
    arrangeBar.hidden = page.inMatch && !arranging;
    showKeys();
  }
  page.phaseListeners.push(follow);
  ['setState', 'setInMatch', 'setSession'].forEach(function (name) {
    var was = page[name];
    page[name] = function (value) {
      was(value);
      follow();
    };
  });
  window.addEventListener('resize', function () { if (test.shown) arrange(); });

  // What the seat's fingers hold now, sent when it changes.
  function sendSeat(seat) {
    var held = 0;
    fingers.forEach(function (f) { if (f.control && f.control.seat === seat) held |= f.bits; });
    if (held === bits[seat]) return;
    bits[seat] = held;
    page.queue([6, seat, held]);
  }

  function letGo() {
    fingers.forEach(function (f, id) { if (f.code) pressKey(f.code, false); fingers.delete(id); });
    for (var seat = 0; seat < 2; ++seat) sendSeat(seat);
    Object.keys(controls).forEach(function (name) { controls[name].el.classList.remove('held'); });
  }

  function pressKey(code, down) {
    if (code.indexOf('replay-') === 0) {
      if (down) page.queue([4, Number(code.slice(7)), 0]);
      return;
    }
    var slot = page.keys.get(code);
    if (slot !== undefined) page.queue([1, slot, down ? 1 : 0]);
  }

  function stickBits(c, x, y) {
    var dx = (x - c.x) / (c.size / 2), dy = (y - c.y) / (c.size / 2);
    var length = Math.sqrt(dx * dx + dy * dy), reach = Math.min(1, length);
    var knob = c.el.firstChild.style;
    knob.transform = length > 0 ? 'translate(' + (dx / length * reach * c.size / 3) + 'px,' +
                                  (dy / length * reach * c.size / 3) + 'px)' : '';
    return page.stickBits(dx, dy);
  }

  function controlOf(target) {
    for (var name in controls) if (controls[name].el.contains(target)) return controls[name];
    return null;
  }

  function position(e) {
    var r = layer.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }

  layer.addEventListener('pointerdown', function (e) {
    var at = position(e), c = controlOf(e.target);
    var code = e.target.dataset && e.target.dataset.code;
    e.preventDefault();
    if (arranging && c) {
      var resize = e.target.classList.contains('touch-resize');
      fingers.set(e.pointerId, { arrange: c, resize: resize, dx: c.x - at.x, dy: c.y - at.y, from: at, size: c.size });
    } else if (code) {
      fingers.set(e.pointerId, { code: code, el: e.target });
      pressKey(code, true);
      e.target.classList.add('held');
    } else if (c) {
      var f = { control: c, bits: c.kind === 'fire' ? page.padControls.fire : stickBits(c, at.x, at.y) };
      fingers.set(e.pointerId, f);
      c.el.classList.add('held');
      sendSeat(c.seat);
    } else {
      return;
    }
    try { e.target.setPointerCapture(e.pointerId); } catch (err) { /* the finger is gone already */ }
  });

  window.addEventListener('pointermove', function (e) {
    var f = fingers.get(e.pointerId);
    if (!f) return;
    var at = position(e);
    if (f.arrange) {
      var c = f.arrange;
      if (f.resize) {
        // The handle is the bottom right corner: out and down makes the control larger.
        var grown = f.size + (at.x - f.from.x) + (at.y - f.from.y);
        c.size = Math.max(SMALLEST, Math.min(Math.min(layer.clientWidth, layer.clientHeight), grown));
      } else {
        c.x = Math.max(0, Math.min(layer.clientWidth, at.x + f.dx));
        c.y = Math.max(0, Math.min(layer.clientHeight, at.y + f.dy));
      }
      place(c);
    } else if (f.control && f.control.kind === 'stick') {
      f.bits = stickBits(f.control, at.x, at.y);
      sendSeat(f.control.seat);
    }
  });

  function lifted(e) {
    var f = fingers.get(e.pointerId);
    if (!f) return;
    fingers.delete(e.pointerId);
    if (f.arrange) {
      keep(f.arrange);
    } else if (f.code) {
      pressKey(f.code, false);
      f.el.classList.remove('held');
    } else {
      var c = f.control, still = false;
      fingers.forEach(function (g) { still = still || g.control === c; });
      if (!still) {
        c.el.classList.remove('held');
        if (c.kind === 'stick') c.el.firstChild.style.transform = '';
      }
      sendSeat(c.seat);
    }
    takeScreen();
  }
  // On the window: a button the phase took away still has its key let go.
  window.addEventListener('pointerup', lifted);
  window.addEventListener('pointercancel', lifted);

  arrangeButton.addEventListener('click', function () {
    arranging = !arranging;
    test.arranging = arranging;
    letGo();
    arrangeButton.textContent = arranging ? 'Done' : 'Arrange';
    resetButton.hidden = !arranging;
    layer.classList.toggle('arranging', arranging);
    follow();
  });
  resetButton.addEventListener('click', function () {
    var all = stored();
    delete all[orientation()];
    store(all);
    arrange();
  });

  // The page let go of every key when it lost the focus: back, it holds again what the fingers still hold.
  window.addEventListener('focus', function () {
    for (var seat = 0; seat < 2; ++seat) {
      bits[seat] = -1;
      sendSeat(seat);
    }
  });

  // A keyboard or a pad in use hides the controls; a touch brings them back.
  window.addEventListener('keydown', function (e) {
    if (!inUse || typing(e)) return;
    inUse = false;
    follow();
  }, true);
  window.addEventListener('gamepadconnected', function () {
    inUse = false;
    follow();
  });
  window.addEventListener('pointerdown', function (e) {
    if (e.pointerType !== 'touch' || inUse) return;
    inUse = true;
    follow();
  }, true);

  // The browser's own gestures stay off: long-press menus, double-tap zoom,
  // and (where touch-action is not enough) pinches and swipes.
  function typing(e) { return e.target && e.target.tagName === 'INPUT'; }
  window.addEventListener('contextmenu', function (e) { if (!typing(e)) e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { if (!typing(e)) e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { if (!typing(e)) e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  // The first tap's gesture takes the whole screen where the browser lets it,
  // and keeps it in landscape for two players on one tablet, or in the
  // orientation it is held in for one.
  var tookScreen = false;
  function takeScreen() {
    if (tookScreen || !document.fullscreenEnabled || document.fullscreenElement) return;
    tookScreen = true;
    var two = shownSeats.length === 2;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      var o = screen.orientation;
      if (o && o.lock) return o.lock(two ? 'landscape' : o.type.split('-')[0]);
    }).catch(function () { /* not allowed here: the page plays as it is */ });
  }

  // Rumble as vibration where the device has it, for a seat played by touch.
  var padRumble = page.rumble;
  page.rumble = function (side, strength, milliseconds) {
    padRumble(side, strength, milliseconds);
    if (test.shown && shownSeats.indexOf(side) >= 0 && navigator.vibrate) navigator.vibrate(milliseconds);
  };

  follow();
})();
