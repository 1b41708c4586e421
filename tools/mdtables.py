"""Small helpers the table generators share: markdown table rows, C++ string
literals and writing a generated source with its header line."""
import os


def table_rows(lines):
    """Cells of every markdown table row except header and rule lines."""
    rows = []
    for line in lines:
        line = line.strip()
        if not line.startswith('|') or line.startswith('|---'):
            continue
        cells = [c.strip() for c in line.strip('|').split('|')]
        rows.append(cells)
    return rows


def cxx(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def write_generated(root, folder, name, header, body):
    path = os.path.join(folder, name)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(header + body)
    print('wrote', os.path.relpath(path, root))
