// solvard-scriptproxy: the sandbox in which the program runs proxy auto-configuration scripts.
// Started by the program (platform/http/ScriptProxyAuto) with the script's limits as arguments
// and a socket as descriptor 3; the script arrives over the socket.
#include "platform/http/BacASableScriptProxy.h"

int main(int argc, char** argv) { return bacasablepac::Principal(argc, argv); }
