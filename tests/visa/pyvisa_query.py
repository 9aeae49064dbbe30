#!/usr/bin/python3
"""Asks a load for its identity and binary files with pyvisa-py, for the comparison test.

usage: pyvisa_query.py RESOURCE OUTDIR
Writes OUTDIR/idn.txt and one OUTDIR/<name>.bin per block query. Exit status 3 when pyvisa
(with the pyvisa-py backend) is not installed.
"""
import os
import sys

QUERIES = {
    "syst_set": ":SYST:SET?",
    "mem_file_seq": ":MEM:FILE:SEQ?",
    "disp_outp": ":DISP:OUTP?",
}


def main():
    try:
        import pyvisa
        import pyvisa_py  # noqa: F401  (the pure-Python backend must be there)
    except ImportError as error:
        print(f"pyvisa missing: {error}", file=sys.stderr)
        return 3
    resource, outdir = sys.argv[1], sys.argv[2]
    rm = pyvisa.ResourceManager("@py")
    inst = rm.open_resource(resource, read_termination="\n", write_termination="\n")
    inst.timeout = 5000
    with open(os.path.join(outdir, "idn.txt"), "w", encoding="latin-1") as f:
        f.write(inst.query("*IDN?"))
    for name, query in QUERIES.items():
        data = inst.query_binary_values(query, datatype="B", container=bytes)
        with open(os.path.join(outdir, name + ".bin"), "wb") as f:
            f.write(data)
    # The same block once more as raw bytes: header "#45580", data and the LF after them.
    inst.write(":SYST:SET?")
    with open(os.path.join(outdir, "syst_set.raw"), "wb") as f:
        f.write(inst.read_bytes(6 + 5580 + 1, break_on_termchar=False))
    inst.close()
    rm.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
