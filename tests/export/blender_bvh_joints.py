# Imports a BVH file with Blender's own importer and writes where every joint of every frame
# lands in Blender's world: one line per joint, "FRAME NAME X Y Z", the bone's head; bones that
# end in an End Site add a line "FRAME NAME.end X Y Z" for their tail.
#
#   blender -b --factory-startup --python-exit-code 1 --python blender_bvh_joints.py -- IN.bvh OUT.txt
import builtins
import sys

import bpy
import io_anim_bvh.import_bvh as import_bvh


# Blender 3.4's importer opens the file with mode "rU", which Python 3.11 no longer has:
# give it the same file in plain text mode.
def open_without_u(file, mode="r", *args, **kwargs):
    return builtins.open(file, mode.replace("U", ""), *args, **kwargs)


import_bvh.open = open_without_u

bvh_path, out_path = sys.argv[sys.argv.index("--") + 1:][:2]
# The importer's defaults: scale 1, forward -Z, up Y, one Blender frame per BVH frame from 1.
result = bpy.ops.import_anim.bvh(filepath=bvh_path)
if result != {"FINISHED"}:
    raise SystemExit("import failed: %r" % (result,))
armature = bpy.context.selected_objects[0]
with open(out_path, "w") as out:
    frames = len(armature.animation_data.action.fcurves[0].keyframe_points)
    frame_start = 1  # the importer's default
    for frame in range(frame_start, frame_start + frames):
        bpy.context.scene.frame_set(frame)
        for bone in armature.pose.bones:
            head = armature.matrix_world @ bone.head
            out.write("%d %s %.6f %.6f %.6f\n" % (frame - frame_start, bone.name, *head))
            if not bone.children:
                tail = armature.matrix_world @ bone.tail
                out.write("%d %s.end %.6f %.6f %.6f\n" % (frame - frame_start, bone.name, *tail))
