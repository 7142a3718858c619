/* A class head that stops right after its name. */
class TFiche
