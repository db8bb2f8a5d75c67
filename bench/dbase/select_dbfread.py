#!/usr/bin/python3
"""The comparison for printing: the records whose STATE is CA (any case, blanks
trimmed), written one line each, through python3-dbfread. Usage: PATH OUT"""
import sys, dbfread

with open(sys.argv[2], 'w') as out:
    n = 0
    for r in dbfread.DBF(sys.argv[1], raw=False):
        if r['STATE'].strip().upper() == 'CA':
            out.write('%-20s %-15s %8.2f\r\n' % (r['NAME'], r['CITY'], r['PRICE']))
            n += 1
print(n)
