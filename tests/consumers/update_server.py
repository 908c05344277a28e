#!/usr/bin/env python3
"""A local HTTP server for the update-check tests; prints its port, then serves:
/newer /same /notag (version documents), /slow (answers after 3 s), anything else 404.
Requests through it as a proxy (absolute URI) need Proxy-Authorization "user:secret"."""
import base64, http.server, socketserver, sys, time

DOCUMENTS = {
    "/newer": b"<?xml version=\"1.0\"?><Product><Program_Version>99.1</Program_Version></Product>",
    "/same": ("<Product><Program_Version>" + sys.argv[1] + "</Program_Version></Product>").encode(),
    "/notag": b"<Product><Version>1</Version></Product>",
}
EXPECTED = "Basic " + base64.b64encode(b"user:secret").decode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path
        if path.startswith("http://"):  # asked as a proxy
            if self.headers.get("Proxy-Authorization") != EXPECTED:
                self.send_response(407)
                self.send_header("Proxy-Authenticate", 'Basic realm="test"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path = "/" + path.split("/", 3)[3]
        if path == "/slow":
            time.sleep(3)
        body = DOCUMENTS.get(path)
        self.send_response(200 if body is not None else 404)
        body = body or b"not here"
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
