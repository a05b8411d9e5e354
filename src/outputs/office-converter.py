# Converts documents with LibreOffice, started once in its own profile folder and fed one
# document at a time. Run by Debian's python3 (python3-uno):
#   python3 office-converter.py PROFILE_FOLDER PIPE_NAME
# Answers "ready" once LibreOffice listens; then reads requests, one JSON object a line, and
# answers each with "ok" or "failed REASON":
#   {"source": path, "target": path, "filter": LibreOffice filter name}: one document;
#   {"source": path, "letters": N, "outputs": [path, ...], "whole": path or ""}: a book of N
#   letters, each starting at its bookmark "PelmarLetterI": each letter's pages to its own PDF,
#   and all of them to "whole"; the answer is "ok" and each letter's page count. When its input ends it ends LibreOffice, answers "done" and waits to
# be ended itself, so that its caller can end whatever of LibreOffice is left in its process
# group while the group is sure to exist. Any other first answer is "missing WHAT" or
# "failed REASON", and the script exits.
import json
import os
import signal
import subprocess
import sys
import time


def answer(text):
    sys.stdout.write(" ".join(text.splitlines()) + "\n")
    sys.stdout.flush()


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError as error:
    answer("missing python3-uno (%s)" % error)
    sys.exit(3)


def properties(**values):
    result = []
    for name, value in values.items():
        item = PropertyValue()
        item.Name, item.Value = name, value
        result.append(item)
    return tuple(result)


def start(profile, pipe):
    address = "pipe,name=%s;urp;StarOffice.ComponentContext" % pipe
    try:
        office = subprocess.Popen(
            ["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--headless",
             "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck", "--accept=" + address],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as error:
        answer("missing soffice (%s)" % error)
        sys.exit(4)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + 120
    while True:
        try:
            context = resolver.resolve("uno:" + address)
            return office, context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        except NoConnectException:
            if office.poll() is not None or time.monotonic() > deadline:
                answer("failed LibreOffice did not start")
                sys.exit(5)
            time.sleep(0.1)


def convert(desktop, request):
    # Hidden, and never running the document's macros.
    document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(request["source"]), "_blank", 0,
                                            properties(Hidden=True, ReadOnly=True, MacroExecutionMode=0))
    if document is None:
        raise RuntimeError("the document cannot be opened")
    try:
        document.storeToURL(uno.systemPathToFileUrl(request["target"]), properties(FilterName=request["filter"]))
    finally:
        document.close(True)


def pdf_export(document, target, pages=None):
    # The letters' bookmarks are the converter's own: no outline of them in the PDF.
    data = dict(ExportBookmarks=False)
    if pages:
        data["PageRange"] = pages
    document.storeToURL(uno.systemPathToFileUrl(target),
                        properties(FilterName="writer_pdf_Export",
                                   FilterData=uno.Any("[]com.sun.star.beans.PropertyValue", properties(**data))))


# The first and last page of each letter of the book, as the PDF export numbers them. The layout
# puts an empty page before a letter whose first page would otherwise be a left one; the export
# leaves those out, so each letter's range is counted from its own first and last page alone.
def letter_pages(document, letters):
    cursor = document.getCurrentController().getViewCursor()
    marks = document.getBookmarks()
    counts = []
    for letter in range(1, letters + 1):
        cursor.gotoRange(marks.getByName("PelmarLetter%d" % letter).getAnchor(), False)
        first = cursor.getPage()
        if letter < letters:
            cursor.gotoRange(marks.getByName("PelmarLetter%d" % (letter + 1)).getAnchor(), False)
            cursor.goLeft(1, False)
        else:
            cursor.jumpToLastPage()
        counts.append(cursor.getPage() - first + 1)
    ranges, first = [], 1
    for count in counts:
        ranges.append((first, first + count - 1))
        first += count
    return ranges


def convert_book(desktop, request):
    document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(request["source"]), "_blank", 0,
                                            properties(Hidden=True, ReadOnly=True, MacroExecutionMode=0))
    if document is None:
        raise RuntimeError("the document cannot be opened")
    try:
        pages = letter_pages(document, request["letters"])
        for (first, last), target in zip(pages, request["outputs"]):
            pdf_export(document, target, "%d-%d" % (first, last))
        if request["whole"]:
            pdf_export(document, request["whole"])
        return " ".join(str(last - first + 1) for first, last in pages)
    finally:
        document.close(True)


def reason(error):
    # A UNO exception carries its text in Message.
    return getattr(error, "Message", "") or str(error) or type(error).__name__


def end_group(signum, frame):
    # The program that started the converter died: LibreOffice ends with it.
    os.killpg(0, signal.SIGKILL)


def main():
    signal.signal(signal.SIGTERM, end_group)
    office, desktop = start(sys.argv[1], sys.argv[2])
    answer("ready")
    for line in sys.stdin:
        try:
            request = json.loads(line)
            if "letters" in request:
                answer("ok " + convert_book(desktop, request))
            else:
                convert(desktop, request)
                answer("ok")
        except Exception as error:
            answer("failed %s" % reason(error))
    try:
        desktop.terminate()
    except Exception:
        pass  # LibreOffice may already be gone; the wait below ends it either way
    try:
        office.wait(timeout=30)
    except subprocess.TimeoutExpired:
        office.kill()
    answer("done")
    time.sleep(60)


try:
    main()
except Exception as error:
    answer("failed %s" % reason(error))
    sys.exit(6)
