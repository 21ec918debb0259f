// The headless host's screenshots, and the canvas's pixels against them: for the browser tests.
import fs from 'node:fs';
import zlib from 'node:zlib';

// ---- The headless host's screenshots: 8-bit RGB PNG, not interlaced ----
export function readPngRgb(file) {
  const bytes = fs.readFileSync(file);
  let offset = 8,
    width = 0,
    height = 0;
  const idat = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const data = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
    }
    if (type === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= 3 ? rgb[y * stride + i - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      const c = i >= 3 && y > 0 ? rgb[(y - 1) * stride + i - 3] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c,
          pa = Math.abs(p - a),
          pb = Math.abs(p - b),
          pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  return {width, height, rgb};
}

// Pixels of have (RGBA, area's size) that differ from want (a screenshot) in area: the count
// and the first.
export function differences(have, want, area) {
  let wrong = 0,
    first = null;
  for (let y = 0; y < area.height; ++y) {
    for (let x = 0; x < area.width; ++x) {
      const h = (y * area.width + x) * 4,
        w = ((area.y + y) * want.width + area.x + x) * 3;
      if (have[h] !== want.rgb[w] || have[h + 1] !== want.rgb[w + 1] || have[h + 2] !== want.rgb[w + 2]) {
        if (first === null) {
          first =
            `(${area.x + x}, ${area.y + y}): canvas ${have.subarray(h, h + 3).join(',')}, ` +
            `headless ${want.rgb.subarray(w, w + 3).join(',')}`;
        }
        ++wrong;
      }
    }
  }
  return {wrong, first};
}
