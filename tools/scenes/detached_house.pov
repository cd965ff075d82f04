#version 3.7;
// Storey-and-a-half detached house with a front porch behind a picket fence.
#declare HW = 9.5; #declare HD = 8; #declare HH = 3.4; #declare Pitch = 42;
#declare Style = 0; #declare PlH = 0.6;
#declare WallC = <0.5,0.52,0.5>;
#declare WinBars = 2;
#declare FrontWin = array[4] { <0.9,1.3,1.2,1.4>, <2.7,1.3,1.2,1.4>, <6.9,1.3,1.2,1.4>, <8.4,1.3,0.6,1.4> }
#declare RightWin = array[3] { <1.3,1.3,1.2,1.4>, <4.0,1.3,0.8,1.4>, <5.9,1.3,1.2,1.4> }
#declare GableWin = array[2] { <2.2,4.0,1.1,1.2>, <4.7,4.0,1.1,1.2> }
#declare Doors = array[1] { <4.8,0.6,1.0,2.1> }
#declare DoorGlass = 0;
#declare RoofC = <0.26,0.26,0.27>;
#declare RoofType = 1;
#include "house.inc"
#include "extras.inc"

Porch(3.8, 6.8, 2.0, 0.6, 4.6, 6.0, 1, <0.4,0.4,0.39>)
Fence(-3, 15, -5.2, 4.6, 6.0, 0.9, <0.38,0.38,0.37>)
box { <4.6,-0.1,-12>, <6.0,0.02,-2.9> T_Concrete(<0.36,0.34,0.31>, W_) }
Ground(<0.085,0.15,0.035>)
Sky()
Daylight(vnormalize(<-0.6,1.2,-1>), 1)
Tree(<-3.5,0,4>, 9, 2.8, 21, 0)
Tree(<14,0,9>, 10, 3.2, 17, 0)
Tree(<20,0,-3>, 7, 2.4, 12, 0)
Bush(<1.5,0,-1.0>, 0.75, 31)
Bush(<8.5,0,-1.0>, 0.8, 32)
Bush(<10.6,0,1.5>, 0.6, 33)
#for (I, 0, 28) Tree(<-120 + I*7.5, 0, 40 + mod(I*37,13)>, 11 + mod(I*13,5), 4 + mod(I*7,3)*0.6, 60+I, 0) #end
camera { location <11.5,1.55,-13> look_at <4.7,2.6,0> angle 48 right x*4/3 }
