#!/usr/bin/env python3
"""SMTP server for the tests: stores each message received as NNN.eml in a folder.
Accepts any AUTH LOGIN/PLAIN with user 'qxuser' and password 'qxpass'; others are refused."""
import sys, asyncio, pathlib, itertools
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

host, port, folder = sys.argv[1], int(sys.argv[2]), pathlib.Path(sys.argv[3])
counter = itertools.count(1)

class Sink:
    async def handle_DATA(self, server, session, envelope):
        n = next(counter)
        head = "X-Envelope-From: %s\nX-Envelope-To: %s\n" % (envelope.mail_from, ",".join(envelope.rcpt_tos))
        (folder / ("%03d.eml" % n)).write_bytes(head.encode() + envelope.original_content)
        return "250 OK"

def auth(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"qxuser" and auth_data.password == b"qxpass"
    return AuthResult(success=ok)

ctl = Controller(Sink(), hostname=host, port=port, authenticator=auth,
                 auth_require_tls=False, auth_required=False)
ctl.start()
try:
    asyncio.get_event_loop().run_forever()
except KeyboardInterrupt:
    pass
finally:
    ctl.stop()
