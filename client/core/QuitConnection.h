#pragma once

class Contexts;

// Disconnects the server client of the network context's Connection, when there is one.
void QuitConnection(Contexts& contexts);
