#!/usr/bin/env python3
"""Prints the include graph between the folders of src/ and fails on a cycle."""
import os, re, sys
from collections import defaultdict

src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
edges = defaultdict(set)
for folder in sorted(os.listdir(src)):
    path = os.path.join(src, folder)
    if not os.path.isdir(path):
        continue
    for root, _, files in os.walk(path):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            for line in open(os.path.join(root, name), encoding='utf-8', errors='replace'):
                m = re.match(r'\s*#include "([a-z_]+)/', line)
                if m and m.group(1) != folder and os.path.isdir(os.path.join(src, m.group(1))):
                    edges[folder].add(m.group(1))
for folder in sorted(edges):
    print(f"{folder} -> {' '.join(sorted(edges[folder]))}")

state = {}
def visit(node, trail):
    state[node] = 'open'
    for nxt in edges[node]:
        if state.get(nxt) == 'open':
            sys.exit('cycle: ' + ' -> '.join(trail + [node, nxt]))
        if nxt not in state:
            visit(nxt, trail + [node])
    state[node] = 'done'
for folder in list(edges):
    if folder not in state:
        visit(folder, [])
print('no cycle')
