"""Converts the sample presentation to PDF with a few options set, and shows what was written.

    demo.py [FOLDER]    writes sample.pdf into FOLDER (default: a temporary folder, removed after)

Against the stand-in presentation library the "PDF" is a record of what reached .NET: the overload
called, the options as .NET received them, and the slides it read.
"""

import json
import os
import sys
import tempfile

import kalvero

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample.kpres")


def convert(folder):
    options = kalvero.PdfConverterOptions()
    options.compliance_level = kalvero.PdfComplianceLevel.PDF_A1B
    options.jpeg_quality = 80
    options.embed_full_fonts = True
    output = os.path.join(folder, "sample.pdf")
    kalvero.PresentationToPdfConverter.process(SAMPLE, output, options=options)
    with open(output, encoding="utf-8") as written:
        return output, json.load(written)


def main(argv):
    if len(argv) > 1:
        os.makedirs(argv[1], exist_ok=True)
        output, record = convert(argv[1])
    else:
        with tempfile.TemporaryDirectory(prefix="kalvero-demo-") as folder:
            output, record = convert(folder)
    print("kalvero {}: {} -> {}".format(kalvero.VERSION, SAMPLE, output))
    print(json.dumps(record, indent=2, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
