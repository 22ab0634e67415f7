# The peer scene of CubesBundle.h in this engine's terms (its z axis points the other way, so every
# z is negated): CUBES_COUNT unit cubes of one shared mesh (each face showing the whole texture, as
# the player's built-in cube) and material (the checker at CUBES_TEXTURE), 1.2 units apart, a camera
# of 60 degrees (vertical) taking the grid in whole, a directional light, a point lamp in front of
# the grid's middle and the same ambient and background colours; per-vertex lighting when
# CUBES_VERTEX_LIT is 1. The scene renders into a 640 x 1136 viewport of its own and is never shown,
# as the headless player's frames are not. Quits after CUBES_FRAMES frames, first writing the last
# frame's picture to CUBES_PICTURE when that is set.
extends Spatial

const SPACING = 1.2
const LAMP_DEPTH_SHARE = 0.25
const LAMP_RANGE_SHARE = 0.6
# The two engines' light units differ; at this energy the sun gives the player's mean colour (the
# benchmark compares the pictures before timing).
const SUN_ENERGY = 1.6

# The player's cube: corners, then each face's corners (counter-clockwise seen from outside in the
# player's axes) with its normal.
const CORNERS = [Vector3(-0.5, -0.5, -0.5), Vector3(0.5, -0.5, -0.5), Vector3(0.5, 0.5, -0.5),
		Vector3(-0.5, 0.5, -0.5), Vector3(-0.5, -0.5, 0.5), Vector3(0.5, -0.5, 0.5),
		Vector3(0.5, 0.5, 0.5), Vector3(-0.5, 0.5, 0.5)]
const FACES = [[[1, 0, 3, 2], Vector3(0, 0, -1)], [[4, 5, 6, 7], Vector3(0, 0, 1)],
		[[0, 4, 7, 3], Vector3(-1, 0, 0)], [[5, 1, 2, 6], Vector3(1, 0, 0)],
		[[0, 1, 5, 4], Vector3(0, -1, 0)], [[7, 6, 2, 3], Vector3(0, 1, 0)]]
const UVS = [Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0, 0)]

var frames = 0
var limit = 1
var view

func flipped(v):
	return Vector3(v.x, v.y, -v.z)

func cube_mesh(material):
	var tool = SurfaceTool.new()
	tool.begin(Mesh.PRIMITIVE_TRIANGLES)
	for face in FACES:
		var corners = face[0]
		var normal = flipped(face[1])
		var a = flipped(CORNERS[corners[0]])
		var b = flipped(CORNERS[corners[1]])
		var c = flipped(CORNERS[corners[2]])
		# This engine's front faces wind clockwise seen from outside.
		var order = [0, 1, 2, 0, 2, 3]
		if (b - a).cross(c - a).dot(normal) > 0:
			order = [0, 2, 1, 0, 3, 2]
		for k in order:
			tool.add_normal(normal)
			tool.add_uv(UVS[k])
			tool.add_vertex(flipped(CORNERS[corners[k]]))
	tool.set_material(material)
	return tool.commit()

func _ready():
	limit = int(OS.get_environment("CUBES_FRAMES"))
	var count = int(OS.get_environment("CUBES_COUNT"))
	var vertex_lit = OS.get_environment("CUBES_VERTEX_LIT") == "1"
	var columns = int(max(1, ceil(sqrt(count * 0.5625))))
	var rows = int(max(1, ceil(float(count) / columns)))
	var half = SPACING / 2
	var half_width = columns * half + 1.0
	var half_height = rows * half + 1.0
	var half_view = tan(deg2rad(30.0))
	var distance = max(half_height / half_view, half_width / (half_view * 0.5625))
	var middle = Vector3(columns * half - half, rows * half - half, 0)

	view = Viewport.new()
	view.size = Vector2(640, 1136)
	view.render_target_update_mode = Viewport.UPDATE_ALWAYS
	view.render_target_v_flip = true
	add_child(view)

	var camera = Camera.new()
	camera.fov = 60
	camera.far = distance * 2 + 10
	camera.translation = middle + Vector3(0, 0, distance)
	view.add_child(camera)
	camera.current = true
	var sun = DirectionalLight.new()
	sun.rotation_degrees = Vector3(-50, 30, 0)
	sun.light_energy = SUN_ENERGY
	view.add_child(sun)
	var lamp = OmniLight.new()
	lamp.translation = middle + Vector3(0, 0, distance * LAMP_DEPTH_SHARE)
	lamp.omni_range = rows * SPACING * LAMP_RANGE_SHARE
	lamp.light_color = Color(1, 0.9, 0.7)
	view.add_child(lamp)
	var environment = Environment.new()
	environment.background_mode = Environment.BG_COLOR
	environment.background_color = Color(0.19, 0.3, 0.47)
	environment.ambient_light_color = Color(0.2, 0.2, 0.25)
	var world = WorldEnvironment.new()
	world.environment = environment
	view.add_child(world)

	var image = Image.new()
	if image.load(OS.get_environment("CUBES_TEXTURE")) != OK:
		OS.exit_code = 1
		get_tree().quit()
		return
	var texture = ImageTexture.new()
	texture.create_from_image(image)
	var material = SpatialMaterial.new()
	material.albedo_color = Color(0.9, 0.6, 0.3)
	material.albedo_texture = texture
	material.flags_vertex_lighting = vertex_lit
	# The player's Diffuse: Lambert's diffuse term and no highlight.
	material.params_diffuse_mode = SpatialMaterial.DIFFUSE_LAMBERT
	material.params_specular_mode = SpatialMaterial.SPECULAR_DISABLED
	var mesh = cube_mesh(material)
	for i in range(count):
		var cube = MeshInstance.new()
		cube.mesh = mesh
		cube.translation = Vector3((i % columns) * SPACING, (i / columns) * SPACING, 0)
		view.add_child(cube)

func _process(_delta):
	frames += 1
	if frames < limit:
		return
	var picture = OS.get_environment("CUBES_PICTURE")
	if picture != "" and view.get_texture().get_data().save_png(picture) != OK:
		OS.exit_code = 1
	get_tree().quit()
