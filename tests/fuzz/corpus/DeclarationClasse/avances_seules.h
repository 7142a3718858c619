/* A name, then text that only declares that class forward. */
TVide
class TVide;
class TVide   ;
class TVideAutre {};
