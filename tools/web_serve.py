"""Serves the web build on 127.0.0.1: the port asked for, or 8000, or (when
that one is taken and none was asked for) a free one; prints the address that
really serves once it does.

    python3 tools/web_serve.py [PORT] DIR
(DREDMOLE_WEB_PORT changes the default port, for tests.)
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def main():
    asked, directory = sys.argv[1], sys.argv[2]
    if asked and not (asked.isdigit() and 0 < int(asked) < 65536):
        print(f"web.sh: the port must be a number from 1 to 65535, not '{asked}'", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=directory)
    tries = [int(asked)] if asked else [int(os.environ.get("DREDMOLE_WEB_PORT", "8000")), 0]
    server = None
    for port in tries:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError as e:
            reason = e.strerror or str(e)
            if asked:
                print(f"web.sh: cannot serve on 127.0.0.1:{port}: {reason}", file=sys.stderr)
                return 1
            print(f"web.sh: port {port} is taken ({reason}); using a free one")
    port = server.server_address[1]
    print(f"DREDMOLE in a browser: http://127.0.0.1:{port}/   (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
