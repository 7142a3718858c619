/* A name, then a forward declaration before the class's definition. */
TFiche
#pragma once
class TFiche;
class TFiche : public TForm {
};
