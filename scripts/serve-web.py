#!/usr/bin/env python3
"""Serves the web build (build-web/) for playing and trying it.

Each file goes out compressed where the build wrote a copy beside it
(FILE.br, else FILE.gz) and the browser accepts that encoding, with its
own type and `Vary: Accept-Encoding`. The page and its service worker are
sent with `Cache-Control: no-cache`, so a new build is seen at once; the
worker itself keeps the game for offline play.

    scripts/serve-web.py [--port 8000] [--bind 127.0.0.1] [--directory build-web]

A service worker needs a secure origin: http://127.0.0.1 or localhost
counts; any other host needs HTTPS in front of this (docs/web.md).
"""
import argparse
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
}
ENCODINGS = ((".br", "br"), (".gz", "gzip"))
NO_CACHE = {"index.html", "sw.js"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        # Only the game's own kinds of file: the build folder holds CMake's too.
        if not os.path.isfile(path) or os.path.splitext(path)[1] not in TYPES:
            self.send_error(404)
            return None
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        chosen, encoding = path, None
        for suffix, coding in ENCODINGS:
            packed = path + suffix
            if coding in accepted and os.path.isfile(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                chosen, encoding = packed, coding
                break
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404)
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Cache-Control", "no-cache" if name in NO_CACHE else "max-age=0, must-revalidate")
        self.end_headers()
        return f

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        if os.environ.get("VOSTREL_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the web build, compressed.")
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free one")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default=os.path.join(here, "..", "build-web"))
    args = parser.parse_args()
    directory = os.path.abspath(args.directory)
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.exit(f"no web build in {directory}; scripts/build-web.sh makes one")
    handler = lambda *a, **k: Handler(*a, directory=directory, **k)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"serving {directory} at http://{host}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
