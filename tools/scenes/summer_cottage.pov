#version 3.7;
// Small board-clad summer cottage with a veranda, among birches by a lake.
#declare HW = 7; #declare HD = 5.5; #declare HH = 2.9; #declare Pitch = 33;
#declare Style = 3; #declare PlH = 0.45;
#declare WallC = <0.52,0.47,0.4>;
#declare WinBars = 2;
#declare Over = 0.45;
#declare GableEaves = 1;
#declare FrontWin = array[2] { <0.8,1.1,1.1,1.2>, <5.1,1.1,1.1,1.2> }
#declare RightWin = array[1] { <2.2,1.1,1.1,1.2> }
#declare GableWin = array[1] { <2.35,3.2,0.8,0.7> }
#declare Doors = array[1] { <3.0,0.45,0.95,2.0> }
#declare DoorGlass = 1;
#declare RoofType = 0;
#declare RoofC = <0.3,0.3,0.31>;
#declare Chimney = 1;
#include "house.inc"
#include "extras.inc"

Porch(-0.2, 7.2, 2.2, 0.45, 3.0, 4.0, 0, <0.5,0.5,0.48>)
Ground(<0.1,0.15,0.04>)
// lake behind the cottage
plane { y, 0.02 clipped_by { box { <-80,-1,14>, <80,1,200> } }
  Plain(texture { pigment { rgb <0.02,0.04,0.05> } normal { ripples 0.15 scale 0.4 } finish { ambient 0 diffuse 0.2 reflection { 0.2, 0.8 fresnel on } conserve_energy } }) interior { ior 1.33 }
}
Sky()
Daylight(vnormalize(<-1,1.1,-0.5>), 1)
Tree(<-3,0,-1>, 10, 1.8, 101, 1)
Tree(<-4.5,0,3>, 12, 2.0, 102, 1)
Tree(<10,0,2>, 11, 1.9, 103, 1)
Tree(<11.5,0,-3>, 9, 1.7, 104, 1)
Tree(<-1,0,9>, 11, 2.2, 105, 1)
Bush(<-0.8,0,-2.9>, 0.5, 106) Bush(<8,0,-1.5>, 0.6, 107)
// far shore
#for (I, 0, 16) Tree(<-80 + I*10, 0, 110 + mod(I*37,13)>, 14 + mod(I*13,5), 6, 120+I, 0) #end
// stepping stones
#for (I, 0, 6) cylinder { <3.5 + sin(I)*0.2, -0.05, -3.2 - I*0.8>, <3.5 + sin(I)*0.2, 0.05, -3.2 - I*0.8>, 0.3 T_Concrete(<0.3,0.3,0.29>, W_) } #end
camera { location <9.5,1.5,-9.5> look_at <3.3,1.9,0> angle 52 right x*4/3 }
