#!/usr/bin/env python3
"""Reads mail texts with Python's email package and prints what it understood, as JSON.

Usage: lire_courrier.py FILE...  (one JSON object per file, one per line)
A defect found by the parser is reported in "defauts"."""
import email
import email.policy
import email.utils
import hashlib
import json
import sys


def decrire(chemin):
    with open(chemin, 'rb') as f:
        brut = f.read()
    try:
        # A mail for a server with SMTPUTF8 carries UTF-8 in its headers: read it as such a
        # reader does.
        m = email.message_from_string(brut.decode('ascii' if brut.isascii() else 'utf-8'), policy=email.policy.default)
    except UnicodeDecodeError:
        m = email.message_from_bytes(brut, policy=email.policy.default)
    defauts = [type(d).__name__ for d in m.defects]
    parties = []
    for p in m.walk():
        defauts += [type(d).__name__ for d in p.defects]
        if p.is_multipart():
            continue
        charge = p.get_payload(decode=True) or b''
        parties.append({
            'type': p.get_content_type(),
            'nom': p.get_filename() or '',
            'taille': len(charge),
            'sha256': hashlib.sha256(charge).hexdigest(),
            'texte': p.get_content() if p.get_content_maintype() == 'text' else '',
        })
    def adresses(nom):
        h = m.get(nom)
        if h is None:
            return []
        return [[a.display_name, a.addr_spec] for a in h.addresses]
    try:
        date_unix = email.utils.parsedate_to_datetime(str(m.get('Date', ''))).timestamp()
    except (TypeError, ValueError):
        date_unix = None
    return {
        'date_unix': date_unix,
        'sujet': str(m.get('Subject', '')),
        'de': adresses('From'),
        'a': adresses('To'),
        'cc': adresses('Cc'),
        'reponse': adresses('Reply-To'),
        'id': str(m.get('Message-ID', '')),
        'date': str(m.get('Date', '')),
        'multipart': m.is_multipart(),
        'parties': parties,
        'defauts': defauts,
        'entetes': [[k, str(v)] for k, v in m.items()],
    }


for chemin in sys.argv[1:]:
    print(json.dumps(decrire(chemin), ensure_ascii=False))
