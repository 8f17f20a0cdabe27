#!/usr/bin/env python3
"""SMTP server for the tests: stores each message received as NNN.eml in a folder.
Accepts any AUTH LOGIN/PLAIN with user 'qxuser' and password 'qxpass'; others are refused.
With a certificate and its key as fourth and fifth arguments, it offers STARTTLS and
AUTH only over TLS. Each message file starts with the envelope and the AUTH login used.
A recipient whose address begins with "refuse" is refused with a 550 reply of two lines.
A line of the message longer than 998 characters is refused with "500 Line too long", as
standard servers do."""
import sys, asyncio, pathlib, itertools, ssl
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

host, port, folder = sys.argv[1], int(sys.argv[2]), pathlib.Path(sys.argv[3])
cert = sys.argv[4] if len(sys.argv) > 5 else None
key = sys.argv[5] if len(sys.argv) > 5 else None
counter = itertools.count(1)

class Sink:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refuse"):
            return "550-5.1.1 <%s>: Recipient address rejected\r\n550 5.1.1 User unknown in local recipient table" % address
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = next(counter)
        data = session.auth_data
        login = data.login.decode() if isinstance(data, LoginPassword) else ""
        head = "X-Envelope-From: %s\nX-Envelope-To: %s\nX-Auth-Login: %s\nX-TLS: %s\n" % (
            envelope.mail_from, ",".join(envelope.rcpt_tos), login, "1" if session.ssl else "0")
        (folder / ("%03d.eml" % n)).write_bytes(head.encode() + envelope.original_content)
        return "250 OK"

class Server(SMTP):
    # The library's own limit lets one character more through.
    line_length_limit = 998 + 2

class Ctl(Controller):
    def factory(self):
        return Server(self.handler, **self.SMTP_kwargs)

def auth(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"qxuser" and auth_data.password == b"qxpass"
    return AuthResult(success=ok, auth_data=auth_data if ok else None)

context = None
if cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

ctl = Ctl(Sink(), hostname=host, port=port, authenticator=auth,
          auth_require_tls=bool(cert), auth_required=False, tls_context=context,
          require_starttls=False)
ctl.start()
try:
    asyncio.get_event_loop().run_forever()
except KeyboardInterrupt:
    pass
finally:
    ctl.stop()
