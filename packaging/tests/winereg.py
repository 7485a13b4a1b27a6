"""Reads the registry files that regedit /E writes (UTF-16, REGEDIT4/5 syntax) into a flat map
{(key, value name): data}, the default value under the name ""."""

import re


def _unescape(text):
    return re.sub(r'\\(.)', r'\1', text)


def _hex_data(kind, body):
    data = bytes(int(b, 16) for b in body.replace("\\", "").replace(" ", "").split(",") if b)
    if kind in ("hex(2)", "hex(7)", "hex(1)"):
        return data.decode("utf-16-le").rstrip("\0")
    return data.hex()


def read(path):
    raw = open(path, "rb").read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8")
    # Long hex values continue on the next line after a trailing backslash.
    text = re.sub(r"\\\r?\n\s*", "", text)
    values, key = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            values.setdefault((key, None), None)  # the key itself, even without values
            continue
        if key is None or not line or line.startswith(";"):
            continue
        m = re.match(r'^(@|"((?:[^"\\]|\\.)*)")=(.*)$', line)
        if not m:
            continue
        name = "" if m.group(1) == "@" else _unescape(m.group(2))
        data = m.group(3)
        if data.startswith('"') and data.endswith('"'):
            data = _unescape(data[1:-1])
        elif data.startswith("dword:"):
            data = str(int(data[6:], 16))
        else:
            kind, _, body = data.partition(":")
            data = _hex_data(kind, body)
        values[(key, name)] = data
    return values


def added(before, after, ignore=()):
    """Entries of after that before lacks or holds with other data, keys included."""
    return {k: v for k, v in after.items()
            if before.get(k, "\0absent") != v and not any(k[0].lower().startswith(i.lower())
                                                          for i in ignore)}
