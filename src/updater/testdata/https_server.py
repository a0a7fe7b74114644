#!/usr/bin/env python3
"""HTTPS file server for the updater tests, on a free loopback port.

Serves the files under --root. Paths beginning with /status/<code> answer
that status with an empty body; paths beginning with /unsized/ serve the
rest of the path without a Content-Length header; paths beginning with
/slow/ serve it in 64 KiB pieces 20 ms apart, so a client sees its progress;
/redirect/<n>/ reaches the rest of the path in n redirects; /insecure/ redirects to the rest of the path on plain http. Every request is
appended to --log as one JSON line with its path and Accept header.
Prints the port on the first line of standard output once listening, and
exits when the process that started it ends.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time


def exit_with_parent():
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *unused):
            pass

        def redirect(self, location):
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            with open(args.log, "a") as log:
                log.write(json.dumps({"path": self.path, "accept": self.headers.get("Accept")}) + "\n")
            path = self.path.split("?", 1)[0]
            if path.startswith("/redirect/"):
                hops, rest = path[len("/redirect/"):].split("/", 1)
                left = int(hops) - 1
                self.redirect("/" + rest if left == 0 else "/redirect/%d/%s" % (left, rest))
                return
            if path.startswith("/insecure/"):
                self.redirect("http://%s:%d/%s" % (self.server.server_address + (path[len("/insecure/"):],)))
                return
            if path.startswith("/status/"):
                self.send_response(int(path[len("/status/"):].split("/")[0]))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            sized = not path.startswith("/unsized/")
            if not sized:
                path = path[len("/unsized"):]
            slow = path.startswith("/slow/")
            if slow:
                path = path[len("/slow"):]
            file = os.path.realpath(os.path.join(args.root, path.lstrip("/")))
            if not file.startswith(os.path.realpath(args.root) + os.sep) or not os.path.isfile(file):
                self.send_error(404)
                return
            with open(file, "rb") as f:
                body = f.read()
            self.send_response(200)
            if sized:
                self.send_header("Content-Length", str(len(body)))
            else:
                # Without a length the end of the body is the end of the connection.
                self.close_connection = True
            self.end_headers()
            if not slow:
                self.wfile.write(body)
                return
            piece = 64 * 1024
            for start in range(0, len(body), piece):
                self.wfile.write(body[start:start + piece])
                self.wfile.flush()
                time.sleep(0.02)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=exit_with_parent, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
