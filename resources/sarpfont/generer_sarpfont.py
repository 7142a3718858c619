#!/usr/bin/env python3
"""Builds the symbol font "Sarp-Font" from the icon font of fonts-font-awesome 4.7.

Every code of the glyph table (read from src/graphics/VrSarpFontCodes.cpp) gets a glyph: the icon
font's own glyph at that code; else the icon font's glyph of the same meaning (ALIAS below); else a
simple glyph of our own, a rounded frame holding a short abbreviation of the glyph's name (letters
from DejaVu Sans Bold). The result keeps only the table's codes, so no other code of the private-use
area is ever drawn from it, and it carries the icon font's copyright and licence (SIL OFL 1.1).

usage: generer_sarpfont.py <table.cpp> <fontawesome.ttf> <DejaVuSans-Bold.ttf> <out.ttf>
"""
import re
import sys

from fontTools import subset
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

# Name fragments of the table -> icon-font code of the same meaning (first match wins).
ALIAS = [
    ('afficher_masquer', 0xF06E), ('case_on', 0xF046), ('case_inactive', 0xF096), ('case_indetermine', 0xF147),
    ('radio_on', 0xF192), ('radio_off', 0xF10C), ('contour_check', 0xF05D), ('double_check', 0xF00C),
    ('check_fin', 0xF00C), ('plus_cercle', 0xF055), ('plus_fin', 0xF067), ('rond', 0xF111), ('carre', 0xF0C8),
    ('diode', 0xF111), ('fleche_droite', 0xF061), ('fleche_bas', 0xF063), ('fleche_suivant', 0xF054),
    ('fleche_precedent', 0xF053), ('fleche_num_gauche', 0xF0D9), ('fleche_num_bas', 0xF0D7), ('fleche_num', 0xF0DA),
    ('suivant', 0xF105), ('precedent', 0xF104), ('menu_burger', 0xF0C9), ('filtre', 0xF0B0), ('photo', 0xF030),
    ('calculatrice', 0xF1EC), ('cle', 0xF084), ('pause', 0xF04C), ('puzzle', 0xF12E), ('pdf', 0xF1C1),
    ('stats', 0xF080), ('qr_code', 0xF029), ('chaine', 0xF0C1), ('lien', 0xF0C1), ('pipette', 0xF1FB),
    ('pinceau', 0xF1FC), ('plume', 0xF040), ('signature', 0xF040), ('editeur', 0xF040), ('modif', 0xF044),
    ('cloud', 0xF0C2), ('youtube', 0xF167), ('instagram', 0xF16D), ('envelope', 0xF0E0), ('email', 0xF0E0),
    ('forum', 0xF086), ('comment_vide', 0xF0E5), ('discussion', 0xF0E6), ('conversation', 0xF0E6),
    ('communiquer', 0xF0E6), ('piece_jointe', 0xF0C6), ('supprimer_pj', 0xF0C6), ('dupliquer', 0xF0C5),
    ('copier', 0xF0C5), ('coller', 0xF0EA), ('disquette', 0xF0C7), ('nouveau_document', 0xF016),
    ('graphe', 0xF201), ('diagramme', 0xF080), ('tableau_de_bord', 0xF0E4), ('calendar', 0xF073),
    ('calendrier', 0xF073), ('semaine', 0xF073), ('planning', 0xF073), ('ical', 0xF073), ('alerte', 0xF071),
    ('alert_', 0xF071), ('incident', 0xF071), ('sens_interdit', 0xF05E), ('stop', 0xF05E),
    ('tres_satisfait', 0xF118), ('insatisfait', 0xF119), ('maintenance', 0xF0AD), ('reglages', 0xF1DE),
    ('ecole', 0xF19C), ('academie', 0xF19C), ('mairie', 0xF19C), ('entreprise', 0xF1AD), ('eleve', 0xF19D),
    ('etudiant', 0xF19D), ('parents', 0xF0C0), ('intervenants', 0xF0C0), ('groupes', 0xF0C0),
    ('utilisateur', 0xF007), ('enseignant', 0xF0F0), ('administrateur', 0xF0F0), ('accompagnant', 0xF0C0),
    ('casier', 0xF187), ('archiver', 0xF187), ('cantine', 0xF0F5), ('plat', 0xF0F5), ('balance', 0xF24E),
    ('retard', 0xF017), ('heure', 0xF017), ('punition', 0xF0E3), ('bulletin', 0xF15C), ('releve', 0xF15C),
    ('sujet', 0xF15C), ('fiche', 0xF15C), ('notes_etoile', 0xF005), ('valorisation', 0xF005),
    ('feuille_appel', 0xF0CA), ('appel', 0xF0CA), ('liste', 0xF03A), ('doc_telech', 0xF019),
    ('doc_certifie', 0xF0A3), ('qcm', 0xF0AE), ('base_connaissance', 0xF02D), ('livret', 0xF02D),
    ('cahier', 0xF02D), ('carnet', 0xF02D), ('bouclier', 0xF132), ('verrou', 0xF023), ('papillon', 0xF0F3),
    ('notif', 0xF0F3), ('sondage', 0xF080), ('info', 0xF129), ('legende', 0xF05A), ('connexion', 0xF090),
    ('retour', 0xF112), ('transferer', 0xF064), ('purger', 0xF1F8), ('supprimer', 0xF1F8),
    ('delete', 0xF1F8), ('salle', 0xF0DB), ('reservation', 0xF274), ('imprim', 0xF02F), ('direction', 0xF14E),
    ('orientation', 0xF14E), ('service', 0xF0B1), ('secretariat', 0xF0B1), ('work', 0xF0B1), ('tel_', 0xF095),
    ('etiquette', 0xF02B), ('observation', 0xF06E), ('encouragement', 0xF164), ('engagement', 0xF2B5),
    ('competence', 0xF0A3), ('evaluation', 0xF0AE), ('evals', 0xF0AE), ('devoir', 0xF0F6), ('taf', 0xF0F6),
    ('travail', 0xF0F6), ('charge', 0xF0F6), ('contenu', 0xF0F6), ('recap', 0xF0CE), ('total', 0xF0CE),
    ('cumul', 0xF0CE), ('grille', 0xF0CE), ('maquette', 0xF0CE), ('trombi', 0xF2BB), ('absence', 0xF235),
    ('absent', 0xF235), ('dispense', 0xF235), ('cours_annule', 0xF273), ('cours', 0xF271), ('seance', 0xF271),
    ('post_it', 0xF249), ('clic', 0xF245), ('ordre', 0xF162), ('percent', 0xF295), ('pourcent', 0xF295),
    ('volontaire', 0xF25A), ('chaise', 0xF1E6), ('mesure', 0xF0E3), ('vs', 0xF0E3),
    ('logo', 0xF1C5), ('filigrane', 0xF1C5), ('texte', 0xF031), ('text', 0xF031), ('justifier', 0xF039),
    ('exercice', 0xF0AE), ('egal', 0xF0C9), ('sigma', 0xF0CE), ('alternance', 0xF0EC), ('externalise', 0xF08E),
    ('pastille', 0xF111), ('ne_pas_deranger', 0xF05E), ('affichage', 0xF108), ('afficher', 0xF06E),
    ('deja_present', 0xF00C), ('sortie', 0xF1B9), ('stage', 0xF0B1), ('place', 0xF041), ('pole', 0xF0E8),
    ('coordinateur', 0xF0E8), ('co_enseignement', 0xF0C0), ('trcd', 0xF0CE), ('trmd', 0xF0CE),
    ('demi_journee', 0xF185), ('suivi', 0xF201), ('bilan', 0xF080), ('jeux', 0xF0CE), ('volume', 0xF017),
    ('debut', 0xF04B), ('lsu', 0xF15C), ('diffuser', 0xF0A1), ('nouvel_evenement', 0xF274), ('nouvelle', 0xF067),
    ('nouveau', 0xF067), ('uni', 0xF128), ('notdef', 0xF128), ('troisieme_sexe', 0xF22C), ('permanence', 0xF017),
    ('fermeture', 0xF00D), ('strategie', 0xF1DE), ('bibliotheque', 0xF02D), ('mobile', 0xF10B),
    ('widget', 0xF009), ('brouillon', 0xF040), ('classer', 0xF07B), ('systeme', 0xF013), ('appreciation', 0xF075),
    ('attente', 0xF017), ('desiderata', 0xF004), ('sous_discussion', 0xF0E6), ('convocation', 0xF0E0),
    ('apprentissage', 0xF19D), ('mission', 0xF0B1), ('historique', 0xF1DA), ('mode_conseil', 0xF0C0),
    ('pour_classe', 0xF0C0), ('pour_ecole', 0xF19C), ('appariteur', 0xF007), ('contact', 0xF2BB),
    ('anciens', 0xF19D), ('btn', 0xF0CE), ('DS', 0xF0F6), ('Defaut', 0xF02D), ('Masquer', 0xF070),
    ('Message', 0xF071),
]

# Abbreviations drawn in a circle rather than found in the icon font.
LETTRES = {'num_%d' % i: str(i) for i in range(10)}


def lire_table(chemin):
    texte = open(chemin, encoding='utf-8').read()
    return [(n, int(c, 16)) for n, c in re.findall(r'\{"(C_icon_[A-Za-z0-9_]+)", 0x([0-9A-F]{4})\}', texte)]


def abreviation(nom):
    court = nom[len('C_icon_'):]
    if court in LETTRES:
        return LETTRES[court]
    mots = [m for m in court.split('_') if m and m not in ('de', 'du', 'la', 'le', 'et', 'pour', 'plus')]
    if court.startswith('allergene_') and len(mots) > 1:
        return mots[1][:2].capitalize()
    if len(mots) >= 2:
        return (mots[0][0] + mots[1][0]).upper()
    return mots[0][:2].capitalize() if mots else '?'


def glyphe_propre(texte, lettres, largeur, cercle):
    """A frame (rounded square, or circle) with the text centred in it."""
    pen = TTGlyphPen(None)
    x0, y0, x1, y1 = 96, -72, largeur - 96, largeur - 96 - 72 - 96 + 0
    y1 = y0 + (x1 - x0)
    e = 112
    if cercle:
        contour_ellipse(pen, x0, y0, x1, y1, True)
        contour_ellipse(pen, x0 + e, y0 + e, x1 - e, y1 - e, False)
    else:
        contour_arrondi(pen, x0, y0, x1, y1, 224, True)
        contour_arrondi(pen, x0 + e, y0 + e, x1 - e, y1 - e, 224 - e, False)
    # The letters: measured, then scaled into the inner box with a margin.
    gs = lettres.getGlyphSet()
    cmap = lettres.getBestCmap()
    noms = [cmap.get(ord(c), cmap.get(ord('?'))) for c in texte]
    avance = 0
    boites = []
    for n in noms:
        bp = BoundsPen(gs)
        gs[n].draw(TransformPen(bp, (1, 0, 0, 1, avance, 0)))
        if bp.bounds:
            boites.append(bp.bounds)
        avance += gs[n].width
    bx0 = min(b[0] for b in boites)
    by0 = min(b[1] for b in boites)
    bx1 = max(b[2] for b in boites)
    by1 = max(b[3] for b in boites)
    marge = e + 150
    lw, lh = (x1 - x0) - 2 * marge, (y1 - y0) - 2 * marge
    s = min(lw / (bx1 - bx0), lh / (by1 - by0))
    dx = (x0 + x1) / 2 - s * (bx0 + bx1) / 2
    dy = (y0 + y1) / 2 - s * (by0 + by1) / 2
    avance = 0
    for n in noms:
        gs[n].draw(TransformPen(pen, (s, 0, 0, s, dx + s * avance, dy)))
        avance += gs[n].width
    return pen.glyph()


def contour_arrondi(pen, x0, y0, x1, y1, r, horaire):
    points = [((x0 + r, y1), None), ((x1 - r, y1), None), ((x1, y1 - r), (x1, y1)), ((x1, y0 + r), None),
              ((x1 - r, y0), (x1, y0)), ((x0 + r, y0), None), ((x0, y0 + r), (x0, y0)), ((x0, y1 - r), None),
              ((x0 + r, y1), (x0, y1))]
    tracer(pen, points, horaire)


def contour_ellipse(pen, x0, y0, x1, y1, horaire):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    points = [((cx, y1), None), ((x1, cy), (x1, y1)), ((cx, y0), (x1, y0)), ((x0, cy), (x0, y0)),
              ((cx, y1), (x0, y1))]
    tracer(pen, points, horaire)


def tracer(pen, points, horaire):
    """Points run clockwise (y up); each is (end, off-curve control or None)."""
    pts = [(tuple(map(round, p)), tuple(map(round, c)) if c else None) for p, c in points]
    if horaire:
        pen.moveTo(pts[0][0])
        for p, c in pts[1:]:
            if c:
                pen.qCurveTo(c, p)
            else:
                pen.lineTo(p)
    else:
        pen.moveTo(pts[-1][0])
        for i in range(len(pts) - 1, 0, -1):
            p, c = pts[i]
            prec = pts[i - 1][0]
            if c:
                pen.qCurveTo(c, prec)
            else:
                pen.lineTo(prec)
    pen.closePath()


def main():
    table_cpp, source, lettres_ttf, sortie = sys.argv[1:5]
    table = lire_table(table_cpp)
    if len(table) != 565:
        sys.exit('glyph table: %d rows, 565 expected' % len(table))
    police = TTFont(source, recalcTimestamp=False)
    lettres = TTFont(lettres_ttf)
    cmap_source = police.getBestCmap()
    ordre = police.getGlyphOrder()
    glyf, hmtx = police['glyf'], police['hmtx']
    largeur = 1536
    ajouts = {}
    for nom, code in table:
        if code in cmap_source:
            continue
        court = nom[len('C_icon_'):]
        alias = next((c for frag, c in ALIAS if frag in court and c in cmap_source), None)
        nom_glyphe = 'sarp%04X' % code
        if alias is not None and court not in LETTRES:
            glyf[nom_glyphe] = glyf[cmap_source[alias]]
            hmtx[nom_glyphe] = hmtx[cmap_source[alias]]
        else:
            g = glyphe_propre(abreviation(nom), lettres, largeur, court in LETTRES)
            glyf[nom_glyphe] = g
            g.recalcBounds(glyf)
            hmtx[nom_glyphe] = (largeur, g.xMin)
        if nom_glyphe not in ordre:
            ordre.append(nom_glyphe)
        ajouts[code] = nom_glyphe
    police.setGlyphOrder(ordre)
    glyf.glyphOrder = ordre
    for t in police['cmap'].tables:
        if t.isUnicode():
            t.cmap.update(ajouts)
    # Only the table's codes stay.
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.glyph_names = True
    options.drop_tables += ['FFTM']
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[c for _, c in table])
    sub.subset(police)
    noms = police['name']
    for i, v in ((1, 'Sarp-Font'), (2, 'Regular'), (3, 'Sarp-Font Regular'), (4, 'Sarp-Font'), (6, 'Sarp-Font'),
                 (16, 'Sarp-Font'), (17, 'Regular')):
        noms.removeNames(nameID=i)
        noms.setName(v, i, 3, 1, 0x409)
        noms.setName(v, i, 1, 0, 0)
    police['head'].created = police['head'].modified = 0x7C259DC0  # a fixed date: reproducible builds
    police.save(sortie, reorderTables=True)


main()
