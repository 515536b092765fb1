#!/usr/bin/python3
"""Prints what the viewer reads from a CHM's system files, one field a line, so that
two compilers' CHMs of one project can be compared: #SYSTEM records, the windows of
#WINDOWS with their texts from #STRINGS, the topics of #TOPICS with titles and
addresses, the files, and the words of the full-text index.

usage: chm_fields.py FILE.chm
"""
import struct
import sys

import chm.chmlib as lib


def read(f, name):
    ok, ui = lib.chm_resolve_object(f, name.encode())
    if ok != lib.CHM_RESOLVE_SUCCESS:
        return None
    size, data = lib.chm_retrieve_object(f, ui, 0, ui.length)
    return data if size == ui.length else None


def text(raw):
    return raw.split(b'\0', 1)[0].decode('gb18030', 'replace')


def string_at(strings, offset):
    if offset in (0, 0xFFFFFFFF) or strings is None or offset >= len(strings):
        return ''
    return text(strings[offset:])


def main(path):
    f = lib.chm_open(path.encode())
    if not f:
        sys.exit('cannot open ' + path)
    out = []
    strings = read(f, '/#STRINGS')

    system = read(f, '/#SYSTEM')
    out.append('system.version=%d' % struct.unpack_from('<I', system, 0))
    at = 4
    while at + 4 <= len(system):
        code, length = struct.unpack_from('<HH', system, at)
        data = system[at + 4:at + 4 + length]
        at += 4 + length
        if code in (0, 1, 2, 3, 5, 6, 9, 16):
            out.append('system.%d=%s' % (code, text(data)))
        elif code == 4:
            lcid, dbcs, fts = struct.unpack_from('<III', data, 0)
            out.append('system.4.lcid=0x%x' % lcid)
            out.append('system.4.dbcs=%d' % dbcs)
            out.append('system.4.fulltext=%d' % fts)
        else:
            out.append('system.%d.length=%d' % (code, length))

    windows = read(f, '/#WINDOWS') or b''
    if windows:
        count, size = struct.unpack_from('<II', windows, 0)
        for i in range(count):
            w = windows[8 + i * size:8 + (i + 1) * size]
            d = lambda o: struct.unpack_from('<I', w, o)[0]
            s = lambda o: string_at(strings, d(o))
            for name, value in [('name', s(0x08)), ('valid', hex(d(0x0C))),
                                ('properties', hex(d(0x10))), ('caption', s(0x14)),
                                ('style', hex(d(0x18))), ('exstyle', hex(d(0x1C))),
                                ('rect', struct.unpack_from('<4i', w, 0x20)),
                                ('show', d(0x30)), ('navwidth', d(0x4C)),
                                ('contents', s(0x60)), ('index', s(0x64)),
                                ('default', s(0x68)), ('home', s(0x6C)),
                                ('buttons', hex(d(0x70))), ('navclosed', d(0x74)),
                                ('defaultpane', d(0x78)), ('panepos', d(0x7C))]:
                out.append('window%d.%s=%s' % (i, name, value))

    topics = read(f, '/#TOPICS') or b''
    urltbl = read(f, '/#URLTBL') or b''
    urlstr = read(f, '/#URLSTR') or b''
    for i in range(len(topics) // 16):
        _, title, url, _, _ = struct.unpack_from('<IIIHH', topics, i * 16)
        address = ''
        if url + 12 <= len(urltbl):
            at = struct.unpack_from('<I', urltbl, url + 8)[0]
            address = text(urlstr[at + 8:])
        out.append('topic%d=%s | %s' % (i, string_at(strings, title), address))

    names = []
    lib.chm_enumerate(f, lib.CHM_ENUMERATE_NORMAL,
                      lambda _f, ui, _c: names.append(ui.path.decode()) or lib.CHM_ENUMERATOR_CONTINUE,
                      None)
    for name in sorted(names):
        out.append('file=' + name)

    fts = read(f, '/$FIftiMain')
    out.append('fulltext=%s' % ('yes' if fts else 'no'))
    lib.chm_close(f)
    print('\n'.join(out))


main(sys.argv[1])
