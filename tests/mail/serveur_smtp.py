#!/usr/bin/env python3
"""A loopback SMTP server for the tests, on aiosmtpd.

Prints "PORT <n>" once listening, then serves until its standard input closes. Every message it
accepts is written to DOSSIER as <n>.eml (the bytes received) and <n>.json (the envelope)."""
import argparse
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Enregistreur:
    def __init__(self, dossier, implicite):
        self.dossier = dossier
        self.implicite = implicite
        self.nombre = 0

    async def handle_DATA(self, server, session, envelope):
        self.nombre += 1
        base = os.path.join(self.dossier, '%04d' % self.nombre)
        with open(base + '.eml', 'wb') as f:
            f.write(envelope.original_content)
        with open(base + '.json', 'w', encoding='utf-8') as f:
            json.dump({'de': envelope.mail_from, 'a': envelope.rcpt_tos,
                       'options': envelope.mail_options, 'tls': self.implicite or session.ssl is not None,
                       'auth': session.authenticated}, f, ensure_ascii=False)
        return '250 Message accepted for delivery'


def port_libre():
    s = socket.socket()
    s.bind(('127.0.0.1', 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--certificat', required=True)
    p.add_argument('--cle', required=True)
    p.add_argument('--mode', choices=['starttls', 'implicite'], default='starttls')
    p.add_argument('--dossier', required=True)
    p.add_argument('--utilisateur', default='')
    p.add_argument('--motdepasse', default='')
    p.add_argument('--sans-plain', action='store_true')
    a = p.parse_args()

    contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexte.load_cert_chain(a.certificat, a.cle)

    def authentifier(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.utilisateur \
            and auth_data.password.decode() == a.motdepasse
        return AuthResult(success=ok, handled=False)

    options = dict(hostname='127.0.0.1', enable_SMTPUTF8=True, decode_data=False,
                   authenticator=authentifier if a.utilisateur else None,
                   auth_require_tls=True, auth_exclude_mechanism=['PLAIN'] if a.sans_plain else None)
    if a.mode == 'starttls':
        options.update(tls_context=contexte, require_starttls=True)
    else:
        # The whole connection is TLS, which aiosmtpd's own check does not see.
        options.update(ssl_context=contexte, auth_require_tls=False)
    # A port found free may be taken by another test before the server binds it: try another.
    for essai in range(5):
        controleur = Controller(Enregistreur(a.dossier, a.mode == 'implicite'), port=port_libre(), **options)
        try:
            controleur.start()
            break
        except OSError:
            if essai == 4:
                raise
    print('PORT %d' % controleur.port, flush=True)
    sys.stdin.read()
    controleur.stop()


main()
