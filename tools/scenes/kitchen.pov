#version 3.7;
// Kitchen with a row of base and wall cabinets under a window.
#declare RW = 4.2; #declare RD = 4.4; #declare RH = 2.55;
#declare RoomWallC = <0.64,0.62,0.57>;
#declare FloorC = <0.42,0.4,0.37>;
#declare FloorType = 1;
#declare WinB = array[1] { <1.5,1.15,1.2,1.1> }
#declare DoorL = <0.6,0.85,2.05>;
#declare SunDir = vnormalize(<0.3,0.8,1>);
#include "room.inc"

#declare CabC = <0.66,0.66,0.63>;
// base cabinets along the back wall and the right wall
object { Cabinet(<0.02,0.1,0>, <3.6,0.86,0.58>, 6, CabC) transform Wall_B }
object { Cabinet(<1.0,0.1,0>, <RD,0.86,0.58>, 5, CabC) transform Wall_R }
// plinths under the cabinets
box { <0,0,RD-0.55>, <3.62,0.1,RD> Plain(texture { pigment { rgb 0.06 } }) }
box { <RW-0.55,0,1.0>, <RW,0.1,RD> Plain(texture { pigment { rgb 0.06 } }) }
// worktop
union {
  box { <0,0.86,RD-0.64>, <RW,0.9,RD> }
  box { <RW-0.64,0.86,0.98>, <RW,0.9,RD> }
  #if (MASK) MaskTex(W_) #else texture { pigment { granite color_map { [0 rgb 0.02] [0.6 rgb 0.06] [1 rgb 0.2] } scale 0.05 } finish { ambient 0 diffuse 0.5 specular 0.6 roughness 0.004 reflection 0.08 } } #end
}
// wall cabinets either side of the window
object { Cabinet(<0.02,1.45,0>, <1.3,2.2,0.34>, 2, CabC) transform Wall_B }
object { Cabinet(<2.0,1.45,0>, <RD,2.2,0.34>, 3, CabC) transform Wall_R }
// tiled splashback
box { <0,0.9,RD-0.01>, <3.62,1.45,RD> TileTex(<0.7,0.7,0.68>, W_) }
// sink, tap, kettle, bowl
box { <1.75,0.88,RD-0.5>, <2.35,0.905,RD-0.1> Plain(T_Metal) }
union { cylinder { <2.05,0.9,RD-0.08>, <2.05,1.2,RD-0.08>, 0.015 } cylinder { <2.05,1.2,RD-0.08>, <2.05,1.2,RD-0.28>, 0.013 } Plain(T_Metal) }
cylinder { <0.5,0.9,RD-0.3>, <0.5,1.12,RD-0.3>, 0.09 Plain(texture { pigment { rgb <0.55,0.1,0.06> } finish { F_Gloss } }) }
sphere { <RW-0.35,0.95,1.7>, 0.15 scale <1,0.4,1> Plain(texture { pigment { rgb <0.7,0.68,0.6> } finish { F_Gloss } }) }
// table and chairs
Table(<0.35,0,1.6>, 1.2, 0.8, 0.75, <0.45,0.33,0.2>)
#macro Chair(P, R)
  union {
    box { <-0.21,0.44,-0.21>, <0.21,0.47,0.21> }
    box { <-0.21,0,-0.21>, <-0.18,0.44,-0.18> } box { <0.18,0,-0.21>, <0.21,0.44,-0.18> }
    box { <-0.21,0,0.18>, <-0.18,0.9,0.21> } box { <0.18,0,0.18>, <0.21,0.9,0.21> }
    box { <-0.21,0.7,0.18>, <0.21,0.88,0.21> }
    T_Wood(<0.45,0.33,0.2>, 1, W_)
    rotate y*R translate P
  }
#end
Chair(<0.75,0,1.32>, 180) Chair(<1.2,0,2.68>, 0)
Plant(<1.8,0.9,RD-0.25>, 0.5)
CeilingLamp(<RW/2, RH, RD/2>)
camera { location <0.9, 1.55, 0.25> look_at <2.6, 1.05, RD> angle 66 right x*4/3 }
