#!/usr/bin/python3
"""Writes the benchmark table: NAME C(20), CITY C(15), STATE C(2), PRICE N(8,2),
BORN D; every tenth record deleted. Usage: gen_table.py PATH [RECORDS]"""
import random, struct, sys

path = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
fields = [(b'NAME', b'C', 20, 0), (b'CITY', b'C', 15, 0), (b'STATE', b'C', 2, 0),
          (b'PRICE', b'N', 8, 2), (b'BORN', b'D', 8, 0)]
record_size = 1 + sum(f[2] for f in fields)
header_size = 32 + 32 * len(fields) + 1
rng = random.Random(7)
states = [b'CA', b'NY', b'TX', b'WA', b'FL', b'OR', b'NV', b'AZ', b'ca', b'IL']
cities = [b'SPRINGFIELD', b'RIVERSIDE', b'FRANKLIN', b'GREENVILLE', b'BRISTOL', b'CLINTON']
with open(path, 'wb') as f:
    f.write(struct.pack('<BBBBIHH20x', 3, 126, 12, 20, count, header_size, record_size))
    for name, typ, length, dec in fields:
        f.write(struct.pack('<11sc4xBB14x', name, typ, length, dec))
    f.write(b'\r')
    chunk = []
    for i in range(count):
        flag = b'*' if i % 10 == 9 else b' '
        name = b'NAME%08d' % i
        rec = (flag + name.ljust(20) + rng.choice(cities).ljust(15) + rng.choice(states) +
               (b'%8.2f' % (rng.random() * 10000)) +
               b'%04d%02d%02d' % (1940 + i % 60, 1 + i % 12, 1 + i % 28))
        assert len(rec) == record_size
        chunk.append(rec)
        if len(chunk) == 10000:
            f.write(b''.join(chunk))
            chunk = []
    f.write(b''.join(chunk))
    f.write(b'\x1a')
