# Converts documents with LibreOffice, started once in its own profile folder and fed one
# document at a time. Run by Debian's python3 (python3-uno):
#   python3 office-converter.py PROFILE_FOLDER PIPE_NAME
# Answers "ready" once LibreOffice listens; then reads requests, one JSON object a line
# ({"source": path, "target": path, "filter": LibreOffice filter name}), and answers each with
# "ok" or "failed REASON". When its input ends it ends LibreOffice, answers "done" and waits to
# be ended itself, so that its caller can end whatever of LibreOffice is left in its process
# group while the group is sure to exist. Any other first answer is "missing WHAT" or
# "failed REASON", and the script exits.
import json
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


def reason(error):
    # A UNO exception carries its text in Message.
    return getattr(error, "Message", "") or str(error) or type(error).__name__


def main():
    office, desktop = start(sys.argv[1], sys.argv[2])
    answer("ready")
    for line in sys.stdin:
        try:
            convert(desktop, json.loads(line))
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
