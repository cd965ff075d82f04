#version 3.7;
// Two-storey brick house with white window surrounds and a tiled roof.
#declare HW = 9; #declare HD = 8.5; #declare HH = 5.9; #declare Pitch = 38;
#declare Style = 2; #declare PlH = 0.45;
#declare WallC = <0.42,0.37,0.3>;
#declare WinBars = 2;
#declare Over = 0.35;
#declare FrontWin = array[5] { <1.0,1.2,1.3,1.6>, <6.7,1.2,1.3,1.6>, <1.0,3.9,1.3,1.4>, <3.85,3.9,1.3,1.4>, <6.7,3.9,1.3,1.4> }
#declare RightWin = array[4] { <1.6,1.2,1.3,1.6>, <5.4,1.2,1.3,1.6>, <1.6,3.9,1.3,1.4>, <5.4,3.9,1.3,1.4> }
#declare GableWin = array[1] { <3.8,6.5,0.9,1.0> }
#declare Doors = array[1] { <3.95,0.45,1.1,2.2> }
#declare DoorGlass = 1;
#declare RoofType = 1;
#declare RoofC = <0.22,0.22,0.23>;
#include "house.inc"

union {
  box { <3.5,0,-1.0>, <5.5,0.15,0> } box { <3.5,0.15,-0.6>, <5.5,0.3,0> } box { <3.5,0.3,-0.3>, <5.5,0.45,0> }
  T_Concrete(<0.42,0.41,0.39>, W_)
}
box { <3.8,-0.1,-14>, <5.2,0.015,-1.0> T_Concrete(<0.33,0.32,0.3>, W_) }
// low hedge along the street
box { <-4,0,-6.2>, <3.6,0.8,-5.4> Plain(texture { pigment { granite color_map { [0 rgb <0.02,0.05,0.012>] [1 rgb <0.09,0.15,0.035>] } scale 0.1 } normal { bumps 1.5 scale 0.04 } }) }
box { <5.4,0,-6.2>, <16,0.8,-5.4> Plain(texture { pigment { granite color_map { [0 rgb <0.02,0.05,0.012>] [1 rgb <0.09,0.15,0.035>] } scale 0.1 } normal { bumps 1.5 scale 0.04 } }) }
Ground(<0.09,0.15,0.035>)
Sky()
Daylight(vnormalize(<0.7,1.3,-1>), 1)
Tree(<-5,0,5>, 12, 3.2, 71, 0)
Tree(<15,0,10>, 10, 3.0, 73, 0)
Bush(<0.5,0,-0.9>, 0.6, 75) Bush(<8.5,0,-0.9>, 0.7, 76)
#for (I, 0, 28) Tree(<-120 + I*7.5, 0, 40 + mod(I*37,13)>, 11 + mod(I*13,5), 4 + mod(I*7,3)*0.6, 90+I, 0) #end
camera { location <13.5,1.6,-13> look_at <4.2,3.7,1.5> angle 52 right x*4/3 }
