#version 3.7;
// Children's room: bed, shelves, toy boxes, a desk under the window.
#declare RW = 3.8; #declare RD = 4.2; #declare RH = 2.55;
#declare Feature = 2;
#declare RoomWallC = <0.64,0.62,0.58>;
#declare FeatureC = <0.55,0.53,0.48>;
#declare FloorC = <0.58,0.48,0.35>;
#declare WinB = array[1] { <1.9,0.95,1.3,1.3> }
#declare DoorR = <0.4,0.85,2.05>;
#declare SunDir = vnormalize(<0.5,0.7,1>);
#include "room.inc"

// bed along the left wall
union {
  object { RBox(<0.02,0.15,1.6>, <0.95,0.42,3.7>, 0.02) T_Wood(<0.6,0.5,0.38>, 1, W_) }
  object { RBox(<0.05,0.42,1.65>, <0.92,0.58,3.65>, 0.06) T_Fabric(<0.78,0.78,0.76>, W_) }
  object { RBox(<0.03,0.52,1.65>, <0.95,0.66,3.0>, 0.05) T_Fabric(<0.6,0.2,0.15>, W_) }
  object { RBox(<0.1,0.58,3.2>, <0.85,0.75,3.6>, 0.07) T_Fabric(<0.8,0.8,0.78>, W_) }
  box { <0.02,0,1.6>, <0.95,0.9,1.66> T_Wood(<0.6,0.5,0.38>, 1, W_) }
  box { <0.02,0,3.64>, <0.95,0.95,3.7> T_Wood(<0.6,0.5,0.38>, 1, W_) }
}
// desk and chair under the window
Table(<1.9,0,RD-0.62>, 1.3, 0.6, 0.7, <0.62,0.52,0.4>)
object { RBox(<2.3,0.42,RD-1.2>, <2.75,0.47,RD-0.75>, 0.02) Plain(texture { pigment { rgb <0.1,0.25,0.55> } finish { F_Gloss } }) }
// shelf unit with doors below, open shelves above, on the right wall
object { Cabinet(<2.6,0,0>, <4.0,0.8,0.4>, 2, <0.68,0.67,0.64>) transform Wall_R }
union {
  box { <2.6,0.8,0>, <2.62,2.0,0.38> } box { <3.98,0.8,0>, <4.0,2.0,0.38> }
  box { <2.6,1.2,0>, <4.0,1.22,0.38> } box { <2.6,1.6,0>, <4.0,1.62,0.38> } box { <2.6,1.98,0>, <4.0,2.0,0.38> }
  T_Painted(<0.68,0.67,0.64>, 1, M_Cabinets)
  transform Wall_R
}
// toys and books
#declare TR = seed(9);
#for (I, 0, 13)
  box { <0,0,0>, <0.03+rand(TR)*0.02, 0.2+rand(TR)*0.1, 0.25> translate <RW-0.3, 1.22, 2.7+I*0.06>
    Plain(texture { pigment { rgb <rand(TR),rand(TR),rand(TR)>*0.6+0.05 } finish { F_Matte } }) }
#end
box { <RW-0.35,1.62,3.2>, <RW-0.1,1.82,3.4> Plain(texture { pigment { rgb <0.7,0.15,0.1> } finish { F_Gloss } }) }
sphere { <RW-0.22,1.74,3.7>, 0.1 Plain(texture { pigment { rgb <0.1,0.3,0.6> } finish { F_Gloss } }) }
object { RBox(<1.2,0,0.9>, <1.6,0.3,1.3>, 0.02) Plain(texture { pigment { rgb <0.75,0.55,0.1> } finish { F_Gloss } }) }
sphere { <1.9,0.15,1.2>, 0.15 Plain(texture { pigment { radial frequency 6 color_map { [0 rgb <0.7,0.1,0.08>] [0.5 rgb <0.7,0.1,0.08>] [0.5 rgb 0.8] [1 rgb 0.8] } } finish { F_Gloss } }) }
Rug(<1.1,0,1.4>, 1.6, 1.2, <0.3,0.45,0.55>, <0.28,0.42,0.5>)
object { Picture(1.5, 1.2, 0.7, 0.5, 11) transform Wall_L }
CeilingLamp(<RW/2, RH, RD/2>)
camera { location <RW-0.9, 1.45, 0.25> look_at <1.9, 0.9, RD> angle 70 right x*4/3 }
