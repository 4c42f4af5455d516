// The web host's side of the page: each function here is called by the
// program (frontends/web/web_page.h); the page's own state is DredmolePage (page.js).
mergeInto(LibraryManager.library, {
  web_add_key: function (code, slot, tank) {
    DredmolePage.keys.set(UTF8ToString(code), slot);
    if (tank) DredmolePage.tankKeys.add(UTF8ToString(code));
  },

  web_add_pad_control: function (name, bit) {
    DredmolePage.padControls[UTF8ToString(name)] = bit;
  },

  web_show_rows: function (rgba, width, height, first, end) {
    DredmolePage.showRows(HEAPU8, rgba, width, height, first, end);
  },

  // The one place where the program gives the page its turn: Asyncify unwinds
  // the program here and rewinds it when an event comes or the time is up.
  web_wait__deps: ['$Asyncify'],
  web_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      DredmolePage.sleep(milliseconds, wakeUp);
    });
  },

  web_take_event: function (out) {
    var e = DredmolePage.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e[1];
    HEAP32[(out >> 2) + 1] = e[2];
    return e[0];
  },

  web_set_state: function (state) {
    DredmolePage.setState(UTF8ToString(state));
  },

  web_set_title: function (title) {
    document.title = UTF8ToString(title);
  },

  web_set_in_match: function (inMatch) {
    DredmolePage.setInMatch(inMatch !== 0);
  },

  web_show_message: function (text) {
    DredmolePage.showMessage(UTF8ToString(text));
  },

  web_write_error: function (text) {
    DredmolePage.writeError(UTF8ToString(text));
  },

  web_log_key_byte: function (b) {
    DredmolePage.test.keyBytes.push(b);
  },

  web_init_audio: function (audio, muted) {
    DredmolePage.initAudio(audio, muted !== 0, function (sampleRate, frames) {
      Module['_web_open_audio'](audio, sampleRate, frames);
    }, function (frames) {
      return HEAP16.subarray(Module['_web_render_audio'](audio, frames) >> 1);
    });
  },

  web_run_audio: function (run) {
    DredmolePage.runAudio(run !== 0);
  },

  web_rumble: function (place, strength, milliseconds) {
    DredmolePage.rumble(place, strength, milliseconds);
  },

  web_set_phase: function (phase, blue, green) {
    DredmolePage.setPhase(UTF8ToString(phase), [blue, green]);
  },

  web_count_ticks: function (ticks, letGoMs) {
    DredmolePage.test.ticks = ticks;
    DredmolePage.test.letGoMs = letGoMs;
  },

  web_set_session: function (kind) {
    DredmolePage.setSession(kind);
  },

  web_show_status: function (text) {
    DredmolePage.showStatus(UTF8ToString(text));
  },

  // The meeting server's WebSocket (page.js keeps it, with what it has received).
  web_socket_open: function (url) {
    return DredmolePage.socketOpen(UTF8ToString(url));
  },

  web_socket_state: function (socket) {
    return DredmolePage.socketState(socket);
  },

  web_socket_take: function (socket, out, size) {
    var message = DredmolePage.socketTake(socket);
    if (!message) return -1;
    if (message.length > size) return 0;
    HEAPU8.set(message, out);
    return message.length;
  },

  web_socket_send: function (socket, bytes, size) {
    DredmolePage.socketSend(socket, HEAPU8.slice(bytes, bytes + size));
  },

  web_socket_close: function (socket) {
    DredmolePage.socketClose(socket);
  },

  web_socket_wait__deps: ['$Asyncify'],
  web_socket_wait: function (socket, milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      DredmolePage.socketSleep(socket, milliseconds, wakeUp);
    });
  },

  web_show_room: function (code, server) {
    DredmolePage.showRoom(UTF8ToString(code), UTF8ToString(server));
  },

  web_show_net: function (text) {
    DredmolePage.showNet(UTF8ToString(text));
  },

  web_offer_entries: function (json) {
    DredmolePage.offerEntries(JSON.parse(UTF8ToString(json)));
  },
});
