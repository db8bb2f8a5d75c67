#!/usr/bin/python3
"""Writes a Visual FoxPro table (version 0x30, cp1251) with a memo file: ID I, NAME C(20),
PRICE Y, WHEN T, RATE B, NOTES M; every record points at one of 100 memos.
Usage: gen_vfp_table.py PATH.dbf [RECORDS]"""
import struct, sys

path = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
fields = [(b'ID', b'I', 4), (b'NAME', b'C', 20), (b'PRICE', b'Y', 8), (b'WHEN', b'T', 8),
          (b'RATE', b'B', 8), (b'NOTES', b'M', 4)]
record_size = 1 + sum(f[2] for f in fields)
header_size = 32 + 32 * len(fields) + 1 + 263
block = 64
with open(path[:-4] + '.fpt', 'wb') as m:
    m.write(struct.pack('>IHH', 8 + 100 * 2, 0, block) + bytes(512 - 8))
    for i in range(100):
        text = ('Заметка %d: ' % i).encode('cp1251') + b'x' * 40
        m.write((struct.pack('>II', 1, len(text)) + text).ljust(2 * block, b'\0'))
with open(path, 'wb') as f:
    f.write(struct.pack('<BBBBIHH16xBBH', 0x30, 126, 12, 20, count, header_size, record_size,
                        0, 0xC9, 0))
    at = 1
    for name, typ, length in fields:
        f.write(struct.pack('<11scIBB14x', name, typ, at, length, 0))
        at += length
    f.write(b'\r' + bytes(263))
    chunk = []
    for i in range(count):
        rec = (b' ' + struct.pack('<i', i + 1) + ('Имя %08d' % i).encode('cp1251').ljust(20) +
               struct.pack('<q', i * 125) + struct.pack('<II', 2451545 + i % 5000, i % 86400000) +
               struct.pack('<d', i / 7) + struct.pack('<I', 8 + 2 * (i % 100)))
        assert len(rec) == record_size
        chunk.append(rec)
        if len(chunk) == 10000:
            f.write(b''.join(chunk))
            chunk = []
    f.write(b''.join(chunk))
    f.write(b'\x1a')
