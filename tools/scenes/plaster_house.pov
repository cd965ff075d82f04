#version 3.7;
// Single-storey plastered house with a tiled roof.
#declare HW = 13; #declare HD = 9; #declare HH = 3.5; #declare Pitch = 27;
#declare Style = 1; #declare PlH = 0.45;
#declare WallC = <0.6,0.57,0.5>;
#declare WinBars = 1;
#declare Over = 0.7;
#declare FrontWin = array[5] { <0.9,1.1,1.5,1.5>, <3.2,1.1,1.5,1.5>, <7.6,1.1,0.7,1.5>, <9.1,1.1,1.5,1.5>, <11.0,1.1,1.3,1.5> }
#declare RightWin = array[2] { <1.5,1.1,1.5,1.5>, <5.5,1.1,1.5,1.5> }
#declare LeftWin = array[2] { <1.6,1.1,1.5,1.5>, <5.6,1.1,1.0,1.5> }
#declare LeftGableWin = 1;
#declare GableWin = array[1] { <4.1,4.1,0.8,0.8> }
#declare Doors = array[1] { <5.5,0.45,1.0,2.15> }
#declare DoorGlass = 1;
#declare RoofType = 1;
#declare RoofC = <0.3,0.28,0.27>;
#include "house.inc"

union {
  box { <5.1,0,-1.3>, <6.9,0.15,0> } box { <5.1,0.15,-0.7>, <6.9,0.3,0> } box { <5.1,0.3,-0.25>, <6.9,0.45,0> }
  T_Concrete(<0.45,0.44,0.42>, W_)
}
// gravel drive and flagstone path
box { <-6,-0.1,-14>, <-1.5,0.015,12> Plain(texture { pigment { granite color_map { [0 rgb 0.18] [0.5 rgb 0.3] [1 rgb 0.42] } scale 0.012 } normal { bumps 0.8 scale 0.01 } }) }
box { <5.3,-0.1,-14>, <6.7,0.02,-1.3> T_Brick(<0.3,0.28,0.25>, <0.15,0.15,0.14>, W_) }
Ground(<0.1,0.16,0.04>)
Sky()
Daylight(vnormalize(<1.2,1.4,-0.6>), 1)
Tree(<-8,0,8>, 10, 3.0, 41, 0)
Tree(<18,0,6>, 12, 3.6, 43, 0)
Tree(<22,0,-8>, 8, 2.6, 47, 0)
Bush(<0.7,0,-1.0>, 0.7, 51) Bush(<2.5,0,-1.0>, 0.6, 52) Bush(<9.2,0,-1.1>, 0.7, 53) Bush(<12,0,-1.0>, 0.8, 54)
Bush(<13.8,0,1.2>, 0.7, 55)
#for (I, 0, 28) Tree(<-120 + I*7.5, 0, 38 + mod(I*37,13)>, 11 + mod(I*13,5), 4 + mod(I*7,3)*0.6, 80+I, 0) #end
camera { location <-2.8,1.6,-13.5> look_at <6.5,2.1,2> angle 52 right x*4/3 }
