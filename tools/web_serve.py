"""Serves the web build on 127.0.0.1 (a file as its .br or .gz copy where the
browser takes that coding): the port asked for, or 8000, or (when
that one is taken and none was asked for) a free one; prints the address that
really serves once it does.

    python3 tools/web_serve.py [PORT] DIR
(DREDMOLE_WEB_PORT changes the default port, for tests.)
"""
import functools
import http.server
import os
import sys


# The compressed copies beside each file, best first, by their Content-Encoding.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (those not given q=0)."""
    allowed = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        q = params.strip().lower().replace(" ", "")
        if name and q not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            allowed.add(name.strip().lower())
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def send_head(self):
        # A file with a compressed copy beside it goes as that copy where the
        # browser takes its coding (the .wasm as Brotli: a quarter of its size).
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        allowed = accepted(self.headers.get("Accept-Encoding", ""))
        for coding, suffix in ENCODINGS:
            copy = path + suffix
            if coding in allowed and os.path.isfile(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
                return self.send_copy(path, copy, coding)
        return super().send_head()

    def send_copy(self, path, copy, coding):
        f = open(copy, "rb")  # noqa: SIM115 - the base class's copyfile closes it
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
        self.end_headers()
        return f

    def end_headers(self):
        # An answer may differ by Accept-Encoding, so caches keep them apart.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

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
