#!/usr/bin/env python3
"""The layer rule, checked on every include.

Each folder may include its own files, the folders LAYERS allows it, the C++
standard library (less what the game and the PC must not touch) and the
system headers it names. Relative includes are resolved first, so
"../session/runner.h" counts as session/. Usage: check_layers.py [ROOT];
prints each violation, exits 1 if any.
"""
import os
import re
import sys

GAME = ['game', 'game/state', 'game/input', 'game/world', 'game/display', 'game/round', 'game/shell']
BELOW_SESSION = ['platform', 'meet'] + GAME
OS_FILES = [r'unistd\.h', r'fcntl\.h', r'pwd\.h', r'sys/', r'io\.h', r'windows\.h', r'knownfolders\.h',
            r'shlobj\.h', r'time\.h']
NET_OS = [r'sys/', r'netinet/', r'arpa/', r'ifaddrs\.h', r'net/if\.h', r'linux/', r'winsock2\.h', r'ws2tcpip\.h',
          r'iphlpapi\.h', r'windows\.h', r'enet/']

# folder: (the folders of ours it may include, the system headers it may include)
LAYERS = {
    'platform': ([], []),
    # The rules table (game/rules.h), which everything above reads.
    'game': ([], []),
    'game/state': (['game', 'platform'], []),
    'game/input': (['game/state', 'game', 'platform'], []),
    'game/world': (['game/state', 'game', 'platform'], []),
    'game/display': (['game/state', 'game', 'platform'], []),
    'game/round': (['game/display', 'game/input', 'game/world', 'game/state', 'game', 'platform'], []),
    'game/shell': (['game/round', 'game/display', 'game/input', 'game/world', 'game/state', 'game', 'platform'],
                   []),
    'meet': ([], []),
    'session': (BELOW_SESSION + ['session/replay', 'session/settings', 'session/output', 'session/os'], []),
    'session/os': (['platform'], OS_FILES),
    'session/output': (['session', 'session/os'] + BELOW_SESSION, [r'png\.h', r'zlib\.h'] + OS_FILES),
    'session/replay': (['session', 'session/os', 'session/output'] + BELOW_SESSION, [r'zlib\.h'] + OS_FILES),
    'session/settings': (['session', 'session/os', 'session/replay'] + BELOW_SESSION, [r'ini\.h'] + OS_FILES),
    'ai': (['session'] + BELOW_SESSION, []),
    # A session over a Transport: no network library of its own.
    'netplay': (['session', 'session/os', 'session/replay', 'session/output'] + BELOW_SESSION, []),
    # The transports: what netplay/transport.h, net_link.h and meet_path.h declare.
    'transport/enet': (['netplay', 'session', 'session/os'] + BELOW_SESSION, NET_OS),
    'transport/websocket': (['netplay', 'session'] + BELOW_SESSION, [r'emscripten']),
    'frontends/common': (['session'] + BELOW_SESSION, []),
    'frontends/start': (['frontends/common', 'ai', 'netplay', 'session', 'session/replay', 'session/output',
                         'session/os'] + BELOW_SESSION, []),
    'frontends/headless': (['frontends/common', 'session', 'session/output', 'session/replay', 'session/os']
                           + BELOW_SESSION, []),
    'frontends/sdl': (['frontends/start', 'frontends/common', 'ai', 'netplay', 'session', 'session/replay',
                       'session/settings', 'session/output', 'session/os'] + BELOW_SESSION,
                      [r'SDL', r'X11/', r'alsa/', r'poll\.h', r'signal\.h', r'windows\.h'] + OS_FILES),
    'frontends/web': (['frontends/start', 'frontends/common', 'ai', 'netplay', 'session', 'session/replay',
                       'session/settings', 'session/output', 'session/os'] + BELOW_SESSION,
                      [r'emscripten']),
    'server': (['meet'], [r'enet/', r'libwebsockets\.h', r'sys/', r'netinet/', r'unistd\.h', r'winsock2\.h',
                          r'ws2tcpip\.h', r'windows\.h', r'bcrypt\.h', r'psapi\.h']),
}
# Neither the game nor the PC reads files, starts threads or reads the real clock:
# the host does, so that every run is the same given its inputs.
NOT_IN_GAME = {'fstream', 'iostream', 'istream', 'ostream', 'thread', 'mutex', 'condition_variable', 'future',
               'filesystem', 'chrono', 'ctime', 'csignal', 'random'}
STANDARD = set('''algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
climits clocale cmath compare concepts condition_variable cstdarg cstddef cstdint cstdio cstdlib cstring ctime
cwchar deque exception filesystem format fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator limits list map memory mutex new numeric optional ostream queue random ranges ratio set span
sstream stack stdexcept string string_view system_error thread tuple type_traits typeinfo unordered_map
unordered_set utility variant vector csignal'''.split())
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    best = None
    for folder in LAYERS:
        if path.startswith(folder + '/') and '/' not in path[len(folder) + 1:]:
            best = folder
    return best


def ours(root, including, name, quoted):
    """The include's path from the root if it names one of our files, else None."""
    candidates = [os.path.join(os.path.dirname(including), name), name] if quoted else [name]
    for c in candidates:
        full = os.path.normpath(os.path.join(root, c))
        if full.startswith(root + os.sep) and os.path.isfile(full):
            return os.path.relpath(full, root)
    return None


def violations(root):
    root = os.path.abspath(root)
    for folder in LAYERS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for name in sorted(os.listdir(top)):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = f'{folder}/{name}'
            allowed, system = LAYERS[folder]
            game = folder in ('platform', 'game') or folder.startswith('game/')
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quoted, header = m.group(1) == '"', m.group(2)
                    found = ours(root, path, header, quoted)
                    if found:
                        to = folder_of(found) or found.split('/')[0]
                        if to != folder and to not in allowed:
                            yield path, header, f'{folder} may not include {to}'
                    elif header in STANDARD:
                        if game and header in NOT_IN_GAME:
                            yield path, header, 'the game and the PC leave files, threads and clocks to the host'
                    elif quoted and '/' in header:
                        yield path, header, 'no such file'
                    elif not any(re.match(p, header) for p in system):
                        yield path, header, f'{folder} may not use this system header'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    found = False
    for path, header, why in violations(root):
        print(f'layer rule: {path} includes {header} ({why})')
        found = True
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
