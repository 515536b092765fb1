# Draws the program icon (data/pagora.png, 256x256): a catalog page with a picture
# block and price lines on the brand blue. Run from the repository root.
import struct, zlib

N, SS = 256, 4  # size, supersampling per axis

def rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

BLUE, WHITE, PALE, RED, LINE = (29, 78, 137), (255, 255, 255), (210, 224, 240), (179, 38, 30), (160, 175, 195)

def colour(x, y):
    if not rounded(x, y, 8, 8, 248, 248, 44):
        return None
    # the page, with its top right corner folded
    if rounded(x, y, 58, 40, 198, 216, 8) and not (x - 158) > (y - 40):
        if 158 <= x <= 198 and 40 <= y <= 80 and (x - 158) > (y - 40) - 2:
            return PALE
        if rounded(x, y, 76, 62, 132, 118, 6):
            return PALE if not rounded(x, y, 86, 92, 122, 112, 3) else BLUE
        if 76 <= x <= 180 and any(abs(y - c) <= 4 for c in (140, 162, 184)):
            if y >= 136 and y <= 144 and x >= 150:
                return RED
            return LINE
        return WHITE
    if 158 <= x <= 198 and 40 <= y <= 80 and (x - 158) >= (y - 40) - 2 and (x - 158) <= (y - 40) + 40:
        return PALE
    return BLUE

rows = []
for py in range(N):
    row = bytearray([0])
    for px in range(N):
        acc = [0, 0, 0, 0]
        for sy in range(SS):
            for sx in range(SS):
                c = colour(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                if c:
                    acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 255
        n = SS * SS
        a = acc[3] // n
        if a:
            k = acc[3] // 255
            row += bytes([acc[0] // k, acc[1] // k, acc[2] // k, a])
        else:
            row += bytes(4)
    rows.append(bytes(row))

def chunk(tag, data):
    return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))

png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0))
       + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
open('data/pagora.png', 'wb').write(png)
