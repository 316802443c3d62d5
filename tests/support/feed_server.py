#!/usr/bin/env python3
"""A small HTTP(S) server on the loopback interface for the calendar feed tests.

  feed_server.py [--cert PEM --key PEM] [--redirect URL]

Prints its port on the first line, then serves until killed (or for at most ten minutes):
  /feed.ics      a calendar
  /accept        the request's Accept header as the body
  /to-redirect   302 to the --redirect address
  /trickle       one byte every 0.1 s
  /big-unsized   50,000,001 bytes without Content-Length, ended by closing the connection
  /not-found     404
"""
import argparse
import http.server
import ssl
import sys
import threading
import time

FEED = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Teste\r\nBEGIN:VEVENT\r\nUID:1\r\n"
        b"DTSTART:20260105T090000Z\r\nSUMMARY:Reuni\xc3\xa3o\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


class Handler(http.server.BaseHTTPRequestHandler):
    redirect = None

    def do_GET(self):
        if self.path == "/feed.ics":
            self.reply(200, FEED)
        elif self.path == "/accept":
            self.reply(200, (self.headers.get("Accept") or "").encode())
        elif self.path == "/to-redirect":
            self.send_response(302)
            self.send_header("Location", self.redirect)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            for _ in range(600):
                try:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                except OSError:
                    return
                time.sleep(0.1)
        elif self.path == "/big-unsized":
            self.send_response(200)
            self.end_headers()
            chunk = b"x" * 1_000_000
            try:
                for _ in range(50):
                    self.wfile.write(chunk)
                self.wfile.write(b"x")
            except OSError:
                return
        else:
            self.reply(404, b"not found")

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/calendar; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--redirect")
    args = parser.parse_args()
    Handler.redirect = args.redirect
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Timer(600, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
