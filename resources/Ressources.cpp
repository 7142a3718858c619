// The program's embedded resources are filed by the generated units of this library.
