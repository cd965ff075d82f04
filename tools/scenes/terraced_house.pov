#version 3.7;
// Row of three two-storey terraced houses with plastered fronts.
#declare HW = 21; #declare HD = 9; #declare HH = 5.7; #declare Pitch = 30;
#declare Style = 1; #declare PlH = 0.4;
#declare WallC = <0.44,0.43,0.4>;
#declare WinBars = 1;
#declare Over = 0.4;
#declare FrontWin = array[12] {
  <0.9,1.2,1.6,1.5>, <4.6,1.2,1.2,1.5>, <7.9,1.2,1.6,1.5>, <11.6,1.2,1.2,1.5>, <14.9,1.2,1.6,1.5>, <18.6,1.2,1.2,1.5>,
  <0.9,3.7,1.6,1.3>, <4.4,3.7,1.6,1.3>, <7.9,3.7,1.6,1.3>, <11.4,3.7,1.6,1.3>, <14.9,3.7,1.6,1.3>, <18.4,3.7,1.6,1.3> }
#declare RightWin = array[2] { <2.2,1.2,1.2,1.5>, <2.2,3.7,1.2,1.3> }
#declare GableWin = array[1] { <4.1,6.2,0.8,0.8> }
#declare Doors = array[3] { <3.0,0.4,1.0,2.15>, <10.0,0.4,1.0,2.15>, <17.0,0.4,1.0,2.15> }
#declare DoorGlass = 1;
#declare RoofType = 0;
#declare RoofC = <0.25,0.26,0.27>;
#declare Chimney = 0;
#include "house.inc"

// pilasters between the homes
union {
  box { <6.9,PlH,-0.05>, <7.1,HH,0.01> } box { <13.9,PlH,-0.05>, <14.1,HH,0.01> }
  box { <-0.05,PlH,-0.05>, <0.15,HH,0.01> } box { <20.85,PlH,-0.05>, <21.05,HH,0.01> }
  T_Wood(TrimC, 1, M_Trim)
}
// door canopies, steps, chimneys
#for (I, 0, 2)
  #local X = 3.0 + I*7;
  box { <X-0.4,2.85,-0.9>, <X+1.4,2.95,0> Plain(T_DarkMetal) }
  union { box { <X-0.3,0,-0.9>, <X+1.3,0.2,0> } box { <X-0.3,0.2,-0.45>, <X+1.3,0.4,0> } T_Concrete(<0.45,0.44,0.42>, W_) }
  box { <X-0.1,-0.1,-6.5>, <X+1.1,0.015,-0.9> T_Concrete(<0.35,0.34,0.32>, W_) }
  box { <X+3.5,Ry-0.8,HD/2-0.3>, <X+4.1,Ry+1.0,HD/2+0.3> T_Brick(<0.28,0.12,0.07>, <0.45,0.43,0.4>, W_) }
  Bush(<X-1.6,0,-1.6>, 0.7, 140+I)
  Bush(<X+2.6,0,-1.2>, 0.5, 150+I)
#end
// street and pavement
box { <-30,-0.1,-6.5>, <40,0.12,-4.6> T_Concrete(<0.32,0.31,0.3>, W_) }
box { <-30,-0.1,-14>, <40,0.005,-6.5> Plain(texture { pigment { granite color_map { [0 rgb 0.05] [1 rgb 0.11] } scale 0.02 } normal { bumps 0.4 scale 0.01 } finish { ambient 0 diffuse 0.7 } }) }
Ground(<0.09,0.15,0.035>)
Sky()
Daylight(vnormalize(<0.5,1.4,-1>), 1)
Tree(<25,0,4>, 11, 3.2, 161, 0)
Tree(<-4,0,6>, 12, 3.4, 163, 0)
#for (I, 0, 28) Tree(<-120 + I*7.5, 0, 40 + mod(I*37,13)>, 11 + mod(I*13,5), 4 + mod(I*7,3)*0.6, 170+I, 0) #end
camera { location <25.5,1.65,-12> look_at <11,3.3,1> angle 50 right x*4/3 }
