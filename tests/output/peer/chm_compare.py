#!/usr/bin/python3
"""Compares the system files of our CHM with the peer compiler's CHM of the same
project, field by field (as chm_fields.py prints them), and prints every difference
that is not one of ours on purpose. Prints nothing when they agree.

usage: chm_compare.py OURS.chm PEERS.chm
"""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))


def fields(path):
    lines = subprocess.run(['/usr/bin/python3', os.path.join(here, 'chm_fields.py'), path],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    result = {}
    for line in lines:
        key, _, value = line.partition('=')
        result.setdefault(key, []).append(value)
    return result


def peer_is_wrong(key, ours, peers):
    # The peer never sets the double-byte flag; the viewer wants it for Chinese.
    if key == 'system.4.dbcs':
        return True
    # The peer leaves out the compiled file's name, which the viewer shows for
    # merged files; ours has it.
    if key == 'system.6':
        return peers is None
    # The peer marks style, position and pane width valid even when the project
    # leaves them empty, so the window would open at 0,0 with no size.
    if key.endswith('.valid'):
        return True
    # The peer stores information-type and binary-index records of its own, and the
    # copy of #IDXHDR only for some projects.
    if key.startswith('system.') and key.endswith('.length'):
        return True
    return False


def main(ours_path, peers_path):
    ours, peers = fields(ours_path), fields(peers_path)
    differences = []
    for key in sorted(set(ours) | set(peers)):
        a, b = ours.get(key), peers.get(key)
        if key.startswith('topic'):
            continue  # compared below, without the peer's extra topic
        if key == 'file':
            # The peer adds folder entries and a read-me file of its own, and lists
            # the contents file twice.
            own = sorted(set(n for n in (b or []) if n != '/_#_README_#_' and not n.endswith('/')))
            if a != own:
                differences.append('files: ours %s, peer %s' % (a, own))
            continue
        if a != b and not peer_is_wrong(key, a, b):
            differences.append('%s: ours %s, peer %s' % (key, a, b))
    # The peer counts the contents file as a topic, so its search results list it.
    def pages(table):
        return sorted(v[0] for k, v in table.items()
                      if k.startswith('topic') and not v[0].endswith('.hhc'))
    # Without full-text search or contents the peer writes no topics at all, so the
    # viewer has no titles for them.
    if pages(peers) and pages(ours) != pages(peers):
        differences.append('topics: ours %s, peer %s' % (pages(ours), pages(peers)))
    if differences:
        print('\n'.join(differences))


main(sys.argv[1], sys.argv[2])
