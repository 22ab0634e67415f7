#pragma once
// The time, input, delayed-call and quality managers take their places in the frame, in pausing
// and quitting and in level loading: their entries of the player loop's, the engine's and the
// world's service tables. The entries look the managers up in the manager table when they run,
// so they are filled once, when the engine registers its classes.

void ConnectManagerServices();
