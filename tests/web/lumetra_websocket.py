# SPDX-License-Identifier: MIT
"""A WebSocket client (RFC 6455) of the standard library alone, enough for a browser's remote
protocols on 127.0.0.1: the opening handshake, text messages of any length sent masked, messages
received whole (fragments joined), pings answered, and the closing handshake.

    ws = WebSocket("ws://127.0.0.1:9222/session", timeout=30)
    ws.send('{"id": 1, "method": "session.status", "params": {}}')
    text = ws.receive(timeout=5)     # None when nothing came in time
    ws.close()"""

import base64
import hashlib
import os
import socket
import struct
import time
import urllib.parse

# Opcodes.
CONTINUATION, TEXT, BINARY, CLOSE, PING, PONG = 0x0, 0x1, 0x2, 0x8, 0x9, 0xA
_ACCEPT_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


class WebSocketClosed(ConnectionError):
    pass


class WebSocket:
    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "ws":
            raise ValueError("only ws:// addresses are spoken here, not %r" % url)
        self.sock = socket.create_connection((parts.hostname, parts.port or 80), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buffer = b""
        self._handshake(url, parts, timeout)

    def _handshake(self, url, parts, timeout):
        key = base64.b64encode(os.urandom(16))
        path = parts.path or "/"
        if parts.query:
            path += "?" + parts.query
        # No Origin header: a browser's remote end refuses connections from web origins.
        request = ("GET %s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                   % (path, parts.netloc, key.decode()))
        self.sock.sendall(request.encode())
        deadline = time.monotonic() + timeout
        while b"\r\n\r\n" not in self.buffer:
            if not self._fill(deadline):
                raise ConnectionError("no answer to the WebSocket handshake from %s" % url)
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if lines[0].split(" ")[1:2] != ["101"]:
            raise ConnectionError("the WebSocket handshake was refused: %s" % lines[0])
        headers = {k.strip().lower(): v.strip() for k, v in
                   (line.split(":", 1) for line in lines[1:] if ":" in line)}
        expected = base64.b64encode(hashlib.sha1(key + _ACCEPT_GUID).digest()).decode()
        if headers.get("sec-websocket-accept") != expected:
            raise ConnectionError("the server's Sec-WebSocket-Accept does not match the key")

    def _fill(self, deadline):
        """Reads more bytes into the buffer; False when the deadline passed first."""
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        self.sock.settimeout(left)
        try:
            chunk = self.sock.recv(1 << 16)
        except socket.timeout:
            return False
        if not chunk:
            raise WebSocketClosed("the browser closed the connection")
        self.buffer += chunk
        return True

    def _parse(self):
        """(fin, opcode, payload) of the frame at the buffer's start, taken from it, or None
        while the buffer does not hold it whole."""
        data = self.buffer
        if len(data) < 2:
            return None
        fin, opcode = data[0] & 0x80, data[0] & 0x0F
        masked, length = data[1] & 0x80, data[1] & 0x7F
        pos = 2
        if length >= 126:
            extra = 2 if length == 126 else 8
            if len(data) < pos + extra:
                return None
            length = int.from_bytes(data[pos:pos + extra], "big")
            pos += extra
        mask = None
        if masked:
            if len(data) < pos + 4:
                return None
            mask, pos = data[pos:pos + 4], pos + 4
        if len(data) < pos + length:
            return None
        payload, self.buffer = data[pos:pos + length], data[pos + length:]
        if mask:
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        return bool(fin), opcode, payload

    def _frame(self, deadline):
        """The next frame, or None when the deadline passed before it was whole (the bytes
        read so far stay in the buffer)."""
        while True:
            frame = self._parse()
            if frame is not None or not self._fill(deadline):
                return frame

    def _send_frame(self, opcode, payload):
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            head = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            head = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
        else:
            head = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, length)
        # Masking by whole words: a screenshot's request is small, but a script may not be.
        words = length // 4
        body = bytearray(payload)
        if words:
            word = int.from_bytes(mask, "little")
            values = struct.unpack("<%dI" % words, bytes(body[:4 * words]))
            body[:4 * words] = struct.pack("<%dI" % words, *(v ^ word for v in values))
        for i in range(4 * words, length):
            body[i] ^= mask[i % 4]
        self.sock.settimeout(None)
        self.sock.sendall(head + mask + bytes(body))

    def send(self, text):
        self._send_frame(TEXT, text.encode())

    def receive(self, timeout):
        """The next whole text or binary message (str or bytes), or None after `timeout`
        seconds without one."""
        deadline = time.monotonic() + max(timeout, 0.001)
        parts, kind = [], None
        while True:
            frame = self._frame(deadline)
            if frame is None:
                if parts:
                    # A message begun is finished whatever the deadline: its frames are coming.
                    deadline = time.monotonic() + 30
                    continue
                return None
            fin, opcode, payload = frame
            if opcode == PING:
                self._send_frame(PONG, payload)
                continue
            if opcode == PONG:
                continue
            if opcode == CLOSE:
                self._reply_close(payload)
                raise WebSocketClosed("the browser closed the WebSocket")
            if opcode != CONTINUATION:
                kind = opcode
            parts.append(payload)
            if fin:
                data = b"".join(parts)
                return data.decode() if kind == TEXT else data

    def _reply_close(self, payload):
        try:
            self._send_frame(CLOSE, payload[:2])
        except OSError:
            pass

    def close(self):
        try:
            self._send_frame(CLOSE, struct.pack("!H", 1000))
        except OSError:
            pass
        self.sock.close()
