#!/usr/bin/python3
"""Serves one calendar file on the loopback interface for the calendar tests: prints the port it
listens on, then answers every GET with the file and appends the request line and headers of each
request to a log. Usage: feed-server.py FEED LOG"""

import http.server
import sys

feed, log = sys.argv[1], sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a", encoding="utf-8") as out:
            out.write(self.requestline + "\n")
            for name, value in self.headers.items():
                out.write(f"{name}: {value}\n")
            out.write("\n")
        with open(feed, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/calendar; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", "Mon, 05 Jan 2026 09:00:00 GMT")
        self.send_header("ETag", '"v1"')
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
