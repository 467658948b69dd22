#!/usr/bin/env python3
"""Writes the seed corpus of the wire protocol's fuzz target: real frames and messages of each
operation, with every value type, a nested packet and a modified row. Run it again only when
the protocol changes."""
import os
import struct
import sys
import zlib


def head(major, n):
    if n < 24:
        return bytes([major << 5 | n])
    for size, code, fmt in ((0xFF, 24, ">B"), (0xFFFF, 25, ">H"), (0xFFFFFFFF, 26, ">I")):
        if n <= size:
            return bytes([major << 5 | code]) + struct.pack(fmt, n)
    return bytes([major << 5 | 27]) + struct.pack(">Q", n)


class Tag:
    def __init__(self, tag, value):
        self.tag, self.value = tag, value


def cbor(v):
    if v is None:
        return b"\xf6"
    if v is True:
        return b"\xf5"
    if v is False:
        return b"\xf4"
    if isinstance(v, Tag):
        return head(6, v.tag) + cbor(v.value)
    if isinstance(v, int):
        return head(0, v) if v >= 0 else head(1, -1 - v)
    if isinstance(v, float):
        return b"\xfb" + struct.pack(">d", v)
    if isinstance(v, bytes):
        return head(2, len(v)) + v
    if isinstance(v, str):
        b = v.encode()
        return head(3, len(b)) + b
    if isinstance(v, list):
        return head(4, len(v)) + b"".join(cbor(x) for x in v)
    if isinstance(v, dict):
        return head(5, len(v)) + b"".join(cbor(k) + cbor(x) for k, x in v.items())
    raise TypeError(v)


def frame(message):
    body = zlib.compress(cbor(message))
    return struct.pack(">I", len(body)) + body


detail = {"f": [["clh", 0, 20, 0, 0], ["sl", 3, 12, 2, 0]],
          "r": [[1, ["C001", Tag(4, [-2, 1250])]]]}
packet = {"f": [["zyh", 0, 20, 0, 4], ["mc", 0, 40, 0, 0], ["je", 4, 12, 2, 0],
                ["sl", 2, 0, 0, 0], ["ok", 5, 0, 0, 0], ["rq", 6, 0, 0, 0],
                ["zp", 7, 0, 0, 0], ["x", 3, 0, 0, 0], ["ADOD_bjcddnr", 8, 0, 0, 0]],
          "r": [[0, ["A1", "制动片", Tag(4, [-2, 12345]), 3, True,
                     Tag(0, "2026-12-15T08:00:00Z"), b"\xff\xd8\xff", 1.5, detail]],
                [2, ["A2", "新", None, 1, False, None, None, None, None],
                    ["A2", "旧", None, 1, False, None, None, None, None]],
                [3, ["A3", "", None, 0, False, None, None, None, None]]]}
messages = {
    "open": {"id": 1, "op": "open", "provider": "DSP_tmp", "sql": "select * from cssz",
             "params": [["bjzzcdm", "100856"]]},
    "reply": {"id": 1, "packet": packet},
    "apply": {"id": 2, "op": "apply", "maxErrors": 0,
              "requests": [{"provider": "DSP_bjcddml", "sql": "select * from bjcddml",
                            "params": [], "delta": packet}]},
    "applyreply": {"id": 2, "errorCount": 1, "errors": [[0, 1, "changed by another user"]]},
    "call": {"id": 3, "op": "call", "method": "getdatetime", "args": ["", ""]},
    "error": {"id": 4, "error": "no such table: x"},
}
folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
os.makedirs(folder, exist_ok=True)
for name, message in messages.items():
    with open(os.path.join(folder, name + ".frame"), "wb") as f:
        f.write(frame(message))
    with open(os.path.join(folder, name + ".cbor"), "wb") as f:
        f.write(cbor(message))
